#!/usr/bin/env bash
# Start-up of the real game: from launching `village` to the first picture of the menu, which
# takes input from that frame on. Target: at most 200 ms.
#
# Each launch shows one frame and ends; the game reports the moment it showed it (the
# VILLAGE_FIRST_FRAME_MARK variable) and the launch time is taken just before the exec. Without a
# display the launches share one Xvfb server. Prints every launch and the median.
#   bench/startup_bench.sh [VILLAGE_BINARY]      RUNS=N launches (default 11, the first not counted)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/src/app/village}
runs=${RUNS:-11}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
times=()
for ((i = 0; i < runs; i++)); do
  start=${EPOCHREALTIME/./}
  out=$(VILLAGE_FIRST_FRAME_MARK=1 "$bin" --profile "$profile" --frames 1 2>&1 >/dev/null || true)
  shown=$(sed -n 's/.*first frame shown at \([0-9]*\) us.*/\1/p' <<<"$out")
  if [ -z "$shown" ]; then
    echo "startup: no first frame reported; the game said:" >&2
    echo "$out" >&2
    exit 1
  fi
  ms=$(((shown - start) / 1000))
  [ "$i" -gt 0 ] && times+=("$ms")  # the first launch fills the file caches
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((${#times[@]} + 1) / 2))p")
echo "startup: exec to first menu frame, ms: $sorted"
echo "startup: median ${median} ms over ${#times[@]} launches (on $(nproc) cores)"
