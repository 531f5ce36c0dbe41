#!/usr/bin/env bash
# Runs every benchmark of the release build, then the start-up timing of the real game; the
# README's performance table quotes these figures. Arguments go to every benchmark program
# (for example --scale 1 or --benchmark_filter=Moving).
#   taskset -c 2,3 make bench    # the same on two chosen cores
set -euo pipefail
cd "$(dirname "$0")/.."
cores=$(nproc)
echo "bench: $(date -u +%FT%TZ), ${cores} cores usable, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for b in build/release/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
echo "== startup"
bash bench/startup_bench.sh build/release/src/app/village
