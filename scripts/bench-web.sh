#!/usr/bin/env bash
# Builds the browser game (scripts/build-web.sh) and measures it in headless
# Chromium (bench/web/web_bench.cjs): the site's gzipped size, a pass beside
# the memset floor in the same wasm, the first frame after navigation, and the
# browser's CPU share in settled play on a laptop's screen and on a phone's.
# docs/performance.md says what each figure means.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-web.sh >/dev/null
# puppeteer-core, as the browser tests install it (no browser download).
modules=build-web/web-test
mkdir -p "$modules"
cp tests/web/package.json tests/web/package-lock.json "$modules/"
[[ -d $modules/node_modules/puppeteer-core ]] ||
  (cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
NODE_PATH="$PWD/$modules/node_modules" node bench/web/web_bench.cjs build-web
