#!/usr/bin/env bash
# make web-test: the unit tests built for wasm and run under node, then the page in headless
# Chromium (tests/web/page_test.mjs) and an online match of the page against a desktop player
# (tests/web/online_test.mjs). A missing toolchain fails the run; it never skips it.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/web/env.sh
jobs=${JOBS:-$(nproc)}
command -v node >/dev/null || { echo "web-test: node not found" >&2; exit 1; }
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "web-test: chromium not found (make deps installs it)" >&2; exit 1; }

VILLAGE_WEB_TARGETS=all JOBS=$jobs bash tools/web/build.sh
ctest --test-dir build/web-cmake -j "$jobs" --output-on-failure

runner=$(bash tools/web/runner.sh)
mkdir -p "$runner/shots"
cp tests/web/page_driver.mjs tests/web/page_test.mjs tests/web/online_test.mjs "$runner/"
node "$runner/page_test.mjs" build/web "$browser" "$runner/shots"

# The online test meets a desktop player: the room server and the headless runner, native, from
# the debug tree that make test builds.
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs" --target village-server village-sim
node "$runner/online_test.mjs" build/web "$browser" "$runner/shots" \
  build/debug/src/app/village-server build/debug/src/app/village-sim
