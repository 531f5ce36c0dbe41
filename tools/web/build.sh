#!/usr/bin/env bash
# make web: builds the game for the browser into build/web/ (page, script, wasm, data).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/web/env.sh
jobs=${JOBS:-$(nproc)}
prefix=$(JOBS=$jobs bash tools/web/build-deps.sh)
out=build/web
tree=build/web-cmake
# emcmake hands node a flag Node 20 refuses; the node on PATH runs the build's test programs.
emcmake cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVILLAGE_WEB_DEPS="$prefix" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node)" >/dev/null
cmake --build "$tree" -j "$jobs" --target village ${VILLAGE_WEB_TARGETS:-}
mkdir -p "$out"
cp "$tree"/src/app/web/village.{js,wasm,data} "$out"/
cp web/index.html web/manifest.webmanifest web/icon.svg "$out"/
echo "web: built $out ($(du -sh "$out" | cut -f1)); make web-serve to play it"
