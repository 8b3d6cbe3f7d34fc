#!/usr/bin/env bash
# Builds the browser game (scripts/build-web.sh) and measures it:
# - in headless Chromium (bench/web/web_bench.cjs): the site's gzipped size
#   and the first load's (every file the page fetches as it loads), a pass
#   beside the memset floor in the same wasm, the first frame after
#   navigation, and the browser's CPU share in settled play on a laptop's
#   screen and on a phone's;
# - what each part of the wasm costs (bench/web/wasm_parts.py: code by
#   library, and the data);
# - each engine side by side (bench/web/engines_bench.cjs): Chromium,
#   Firefox and WebKit replaying a Linux tape, their CPU share in settled
#   play, and what they give the game's loop (timers, a present);
# - Lighthouse 12.2.3 on both presets behind a server that compresses and
#   sends cache headers (bench/web/lighthouse_bench.cjs);
# - with SOAK_MINUTES set (20 for the full run), the page soak
#   (bench/web/soak_bench.cjs): random touches on a recording page, its
#   memory and its stored tape sampled every minute.
# docs/performance.md says what each figure means. A failed build prints the
# tail of build-web/build.log; the browsers' logs go to build-web/bench-logs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/cross.sh
bash scripts/setup.sh browser
bash scripts/build-web.sh >/dev/null
require_linux_runner bench-web
modules=$(install_puppeteer)
logs=build-web/bench-logs
rm -rf "$logs" && mkdir -p "$logs"
NODE_PATH="$modules" timeout -k 10 1800 node bench/web/web_bench.cjs build-web
python3 bench/web/wasm_parts.py build-web/zodavezo.wasm build-web/zodavezo.js.symbols
NODE_PATH="$modules" timeout -k 10 1800 node bench/web/engines_bench.cjs build-web/site \
  tests/web/linux-run.tape "$logs"

# Lighthouse from its own lock, under the build folder.
lighthouse=build-web/lighthouse
mkdir -p "$lighthouse"
cp bench/web/lighthouse/package.json bench/web/lighthouse/package-lock.json "$lighthouse/"
if ! cmp -s "$lighthouse/package-lock.json" "$lighthouse/node_modules/.package-lock.json.copy" 2>/dev/null; then
  (cd "$lighthouse" && timeout 600 npm ci --no-audit --no-fund) >&2
  cp "$lighthouse/package-lock.json" "$lighthouse/node_modules/.package-lock.json.copy"
fi
timeout -k 10 1800 node bench/web/lighthouse_bench.cjs build-web/site \
  "$lighthouse/node_modules/.bin/lighthouse" "$logs/lighthouse"

if [[ -n ${SOAK_MINUTES:-} ]]; then
  NODE_PATH="$modules" timeout -k 10 $((SOAK_MINUTES * 60 + 600)) node bench/web/soak_bench.cjs \
    build-web/site build/zodavezo-sim "$SOAK_MINUTES" "$logs/soak"
fi
