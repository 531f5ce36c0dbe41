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
[ -n "$browser" ] || { echo "web-test: chromium not found (make web-deps installs it)" >&2; exit 1; }

VILLAGE_WEB_TARGETS=all JOBS=$jobs bash tools/web/build.sh
ctest --test-dir build/web-cmake -j "$jobs" --output-on-failure

# playwright-core (pinned in tests/web/package-lock.json) only drives the chromium we have; it
# downloads no browser. The install is redone only when the lock file changes.
runner=build/web-test
mkdir -p "$runner/shots"
if ! cmp -s tests/web/package-lock.json "$runner/package-lock.json" ||
   [ ! -d "$runner/node_modules/playwright-core" ]; then
  cp tests/web/package.json tests/web/package-lock.json "$runner/"
  (cd "$runner" && npm ci --no-audit --no-fund --silent)
fi
cp tests/web/page_driver.mjs tests/web/page_test.mjs tests/web/online_test.mjs "$runner/"
node "$runner/page_test.mjs" build/web "$browser" "$runner/shots"

# The online test meets a desktop player: the room server and the headless runner, native, from
# the debug tree that make test builds.
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs" --target village-server village-sim
node "$runner/online_test.mjs" build/web "$browser" "$runner/shots" \
  build/debug/src/app/village-server build/debug/src/app/village-sim
