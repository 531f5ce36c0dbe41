#!/usr/bin/env bash
# The browser build's performance figures, on the cores this script is given (pin it: e.g.
# `taskset -c 0,1 tools/web/perf.sh`, or for a figure to quote on the shared machine
# `flock /work/bench.lock taskset -c 0-3 tools/web/perf.sh fps`):
#   size  the game's download: village.wasm, .js and .data, plain and gzipped (gzip -9)
#   sim   bench/battle_loop, the headless battle, built natively (release) and for the browser
#         (under the node on PATH): the frame times and the browser's over the native
#   fps   bench/battle_page in headless Chromium at 1280 x 720 (tools/web/perf.mjs): frames a
#         second from second 5 to second 20 of the battle's clock (FPS_SECONDS=15, FPS_WARM=5;
#         PERF_BATTLE=standing for the battle where nobody falls); with PERF_FRAMES=600
#         PERF_SHOT=a.png (then PERF_SAME=a.png after a change) it draws the 600th frame of a
#         fixed-step run instead, to check that a change keeps the picture, and with PERF_COUNT=1
#         it also counts the draws and pixels a frame fills
# With no argument it does all three. Each figure comes with the cores, nproc and the load.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/web/env.sh
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(size sim fps)
jobs=${JOBS:-$(nproc)}
say() { echo "perf: $*"; }
say "$(date -u '+%F %T UTC'), cores $(taskset -pc $$ | sed 's/.*: //') (nproc $(nproc)), node $(node --version)"

VILLAGE_WEB_TARGETS="battle_loop battle_page" JOBS=$jobs bash tools/web/build.sh >&2
tree=build/web-cmake
for part in "${parts[@]}"; do
  case $part in
    size)
      for f in village.wasm village.js village.data; do
        say "size $f $(stat -c %s "build/web/$f") bytes, gzipped $(gzip -9c "build/web/$f" | wc -c) bytes"
      done ;;
    sim)
      cmake --preset release >/dev/null
      cmake --build --preset release -j "$jobs" --target battle_loop >&2
      say "sim load:$(uptime | sed 's/.*load average://')"
      native=$(./build/release/bench/battle_loop)
      say "sim native  $native"
      web=$(node "$tree/bench/battle_loop.js")
      say "sim browser $web (node)"
      say "sim load:$(uptime | sed 's/.*load average://')"
      node -e '
        const [n, w] = process.argv.slice(1).map(JSON.parse);
        for (const k of ["moving", "standing"])
          console.log(`perf: sim ${k} battle: browser build ${(w[k + "_frame_us"] / n[k + "_frame_us"]).toFixed(2)}x the native frame`);
      ' "$native" "$web" ;;
    fps)
      browser=$(command -v chromium || command -v chromium-browser || true)
      [ -n "$browser" ] || { echo "perf: chromium not found (make deps installs it)" >&2; exit 1; }
      runner=$(bash tools/web/runner.sh)
      site=build/web-perf
      mkdir -p "$site"
      cp "$tree"/bench/battle_page.{js,wasm,data} tools/web/battle.html "$site"/
      cp tools/web/perf.mjs "$runner"/
      say "fps load:$(uptime | sed 's/.*load average://')"
      say "fps $(node "$runner/perf.mjs" "$site" "$browser" "${FPS_SECONDS:-15}" "${FPS_WARM:-5}")"
      say "fps load:$(uptime | sed 's/.*load average://')" ;;
    *) echo "perf: unknown part $part (size, sim, fps)" >&2; exit 2 ;;
  esac
done
