# Sourced by the web scripts: the environment Debian's emscripten needs on this machine.
# Its JS optimiser finds acorn in Debian's shared Node module folder. (Its library cache is the
# prebuilt, frozen one Debian ships: EM_CACHE must stay unset.)
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
if ! command -v emcc >/dev/null 2>&1; then
  echo "web: emcc not found; install Debian's emscripten (make deps installs it)" >&2
  return 1 2>/dev/null || exit 1
fi
