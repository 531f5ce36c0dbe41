#!/usr/bin/env bash
# Runs every benchmark of the release build; the README quotes these figures.
set -euo pipefail
cd "$(dirname "$0")/.."
for b in build/release/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
