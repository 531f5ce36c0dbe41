#!/usr/bin/env bash
# The Debian packages the browser build and its tests add to the native ones: Debian's emscripten,
# acorn for its JS optimiser, tclsh to make SQLite's one-file source, and chromium for the page test.
set -euo pipefail
VILLAGE_EXTRA_PACKAGES="emscripten node-acorn tcl chromium fonts-dejavu-core" \
  bash "$(dirname "$0")/../deps.sh"
