#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, only when one is missing.
# Safe to run again: with everything present it changes nothing and touches no network.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libbox2d-dev libenet-dev libboost-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool libgl1-mesa-dri libegl-mesa0
  clang libclang-rt-14-dev lld
  # The browser build and its tests: emscripten, acorn for its JS optimiser, tclsh to make
  # SQLite's one-file source, chromium for the page test.
  emscripten node-acorn tcl chromium
)
# npm installs the page test's driver. A machine whose node came with its own npm keeps it: Debian's
# npm package would not install beside that node.
if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "deps: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
    echo "deps: missing packages and not root; run 'make deps' as root" >&2
    exit 1
  fi
fi
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
