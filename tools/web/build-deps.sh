#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_ttf, SDL2_mixer, SDL2_image, FreeType,
# Box2D, SQLite, and GoogleTest and nlohmann-json for the tests) for WebAssembly from Debian's own source packages, with emcmake. Emscripten's
# "ports" would download them from elsewhere; we take the sources apt already trusts instead.
#
# The result is kept under ${XDG_CACHE_HOME:-~/.cache}/village/web-deps/KEY, where KEY names the
# exact package versions and emscripten's version, so a second run costs nothing and a new upload
# to bookworm builds afresh. Prints the prefix (the folder holding include/ and lib/) on stdout.
#
# apt-get runs with a private sources list and list folder: no root, and nothing on the machine's
# own apt configuration changes. apt checks every download against the signed Sources index.
set -euo pipefail
source "$(dirname "$0")/env.sh"

packages=(libsdl2 libsdl2-ttf libsdl2-mixer libsdl2-image freetype box2d sqlite3 googletest nlohmann-json3)
jobs=${JOBS:-$(nproc)}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/village/web-deps
mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial"
log() { echo "web-deps: $*" >&2; }
# One run at a time on a cache: a second (another checkout's make test) waits, then finds the
# libraries built.
exec 9>"$cache/.lock"
flock 9

cat >"$cache/apt/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
SOURCES
apt_opts=(-q -o "Dir::Etc::SourceList=$cache/apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
          -o "Dir::State::Lists=$cache/apt/lists" -o "Dir::Cache=$cache/apt/cache"
          -o APT::Sandbox::User=root)

# The index is refreshed once a day at most; an offline machine with a built cache carries on.
stamp="$cache/apt/lists/.updated"
if [ -z "$(find "$stamp" -mmin -1440 2>/dev/null)" ]; then
  if apt-get "${apt_opts[@]}" update >&2; then touch "$stamp"
  elif [ ! -e "$stamp" ]; then log "cannot read the bookworm source index"; exit 1; fi
fi

versions=()
for p in "${packages[@]}"; do
  v=$(apt-cache "${apt_opts[@]}" showsrc "$p" | awk '/^Version:/ {print $2}' | sort -V | tail -1)
  [ -n "$v" ] || { log "no source package $p"; exit 1; }
  versions+=("$p=$v")
done
# sed reads to the end: with head, emcc can die of a broken pipe and fail the run under pipefail.
emver=$(emcc --version | sed -n 1p)
key=$(printf '%s\n' "${versions[@]}" "$emver" "$(sha256sum "$0" | cut -c1-16)" | sha256sum | cut -c1-16)
prefix="$cache/$key"
if [ -e "$prefix/.done" ]; then echo "$prefix"; exit 0; fi

log "building ${versions[*]} into $prefix"
rm -rf "$prefix" "$cache/src-$key"
mkdir -p "$cache/src-$key" "$prefix"
src="$cache/src-$key"
(cd "$src" && apt-get "${apt_opts[@]}" source "${versions[@]}" >&2)

dir() { find "$src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }
cm() {  # cm SOURCE_DIR [cmake options]: configure, build and install one CMake project
  local from=$1; shift
  local out="$src/build-$(basename "$from")"
  emcmake cmake -S "$from" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node)" "$@" >&2
  cmake --build "$out" -j "$jobs" >&2
  cmake --install "$out" >&2
}

cm "$(dir libsdl2)" -DSDL_TEST=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON
cm "$(dir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cm "$(dir libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
cm "$(dir libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_FLAC_LIBFLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_CMD=OFF
cm "$(dir libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF
cm "$(dir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
# The unit tests run under node too, so GoogleTest is built the same way; the JSON library is
# headers only, taken from the same release as the native build's.
cm "$(dir googletest)" -Dgtest_disable_pthreads=ON
cm "$(dir nlohmann-json3)" -DJSON_BuildTests=OFF

# SQLite's source tree makes its one-file amalgamation with native tools (tclsh, a C compiler).
sqlite=$(dir sqlite3)
mkdir -p "$src/build-sqlite"
(cd "$src/build-sqlite" && "$sqlite/configure" --disable-tcl >/dev/null && make sqlite3.c >&2)
mkdir -p "$prefix/include" "$prefix/lib"
emcc -O2 -c "$src/build-sqlite/sqlite3.c" -o "$src/build-sqlite/sqlite3.o" \
  -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
emar rcs "$prefix/lib/libsqlite3.a" "$src/build-sqlite/sqlite3.o"
cp "$src/build-sqlite/sqlite3.h" "$sqlite/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
  cp "$src/build-sqlite/sqlite3.h" "$prefix/include/"

printf '%s\n' "${versions[@]}" "$emver" >"$prefix/versions.txt"
touch "$prefix/.done"
rm -rf "$src"
log "done"
echo "$prefix"
