#!/usr/bin/env bash
# make web-test: the unit tests built for wasm and run under node, then the page in headless
# Chromium (tests/web/page_test.mjs). A missing toolchain fails the run; it never skips it.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/web/env.sh
jobs=${JOBS:-$(nproc)}
command -v node >/dev/null || { echo "web-test: node not found" >&2; exit 1; }
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "web-test: chromium not found (make web-deps installs it)" >&2; exit 1; }

VILLAGE_WEB_TARGETS=all JOBS=$jobs bash tools/web/build.sh
ctest --test-dir build/web-cmake -j "$jobs" --output-on-failure

# playwright-core only drives the browser we have; it downloads none.
runner=build/web-test
mkdir -p "$runner"
if [ ! -d "$runner/node_modules/playwright-core" ]; then
  (cd "$runner" && npm install --no-audit --no-fund --silent playwright-core@1.49.1 >/dev/null)
fi
cp tests/web/page_test.mjs "$runner/"
port=$((20000 + RANDOM % 20000))
python3 -m http.server --bind 127.0.0.1 "$port" --directory build/web >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for _ in $(seq 50); do
  curl -sf "http://127.0.0.1:$port/index.html" >/dev/null && break
  sleep 0.1
done
node "$runner/page_test.mjs" "http://127.0.0.1:$port/index.html" "$browser" build/web-test/menu.png
