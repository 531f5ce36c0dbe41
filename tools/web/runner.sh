#!/usr/bin/env bash
# Readies build/web-test, where the scripts that drive headless Chromium run: playwright-core,
# pinned in tests/web/package-lock.json, which only drives the chromium we have and downloads no
# browser. The install is redone only when the lock file changes. Prints the folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v npm >/dev/null || { echo "web: npm not found (make deps installs it)" >&2; exit 1; }
runner=build/web-test
mkdir -p "$runner"
if ! cmp -s tests/web/package-lock.json "$runner/package-lock.json" ||
   [ ! -d "$runner/node_modules/playwright-core" ]; then
  cp tests/web/package.json tests/web/package-lock.json "$runner/"
  (cd "$runner" && npm ci --no-audit --no-fund --silent) >&2
fi
echo "$runner"
