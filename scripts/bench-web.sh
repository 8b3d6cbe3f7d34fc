#!/usr/bin/env bash
# Builds the browser game (scripts/build-web.sh) and measures it in headless
# Chromium (bench/web/web_bench.cjs): the site's gzipped size, a pass beside
# the memset floor in the same wasm, the first frame after navigation, and the
# browser's CPU share in settled play on a laptop's screen and on a phone's.
# docs/performance.md says what each figure means. A failed build prints the
# tail of build-web/build.log.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/cross.sh
bash scripts/setup.sh browser
bash scripts/build-web.sh >/dev/null
modules=$(install_puppeteer)
NODE_PATH="$modules" timeout -k 10 1800 node bench/web/web_bench.cjs build-web
