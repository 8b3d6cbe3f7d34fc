#!/usr/bin/env bash
# Builds the browser game (scripts/build-web.sh) and tests it: the unit tests
# under node through CTest; the node runner's traces against the Linux
# runner's, byte for byte, over every scenario and about 200,000 passes of
# generated play; the pictures of both runners (the browser's face is cut
# down to the characters the game prints, and must draw the same pixels);
# the page in headless Chromium (tests/web/test_page.cjs), whose recorded
# run the Linux runner replays to the same trace; and the page on phones and
# tablets (tests/web/test_touch.cjs), whose run played by touch replays too.
# Needs the Linux build in build/ for the reference runner. Long logs go to
# build-web/test-logs; a failing step prints the tail of its log.
set -euo pipefail
cd "$(dirname "$0")/.."

logs=build-web/test-logs
bash scripts/build-web.sh >/dev/null
rm -rf "$logs" && mkdir -p "$logs"

source scripts/lib/test-steps.sh
STEP_LABEL=web
STEP_LOGS=$logs

# The moments the page test compares with the browser's canvas.
snapshots() { # RUNNER... (run in the folder that receives the pictures)
  printf '%s\n' "seed 1" "frames 2" "snapshot field.png" "press L P" "frames 2" \
    "snapshot paused.png" "press Escape" "frames 2" "snapshot menu.png" "press Down Enter" \
    "frames 2" "snapshot restarted.png" | "$@" - >/dev/null
}

same_pictures() {
  local work=build-web/test-logs/pictures
  mkdir -p "$work/linux" "$work/web"
  (cd "$work/linux" && snapshots "$root/build/zodavezo-sim")
  (cd "$work/web" && snapshots node "$root/build-web/zodavezo-sim.js")
  for picture in field paused menu restarted; do
    cmp "$work/linux/$picture.png" "$work/web/$picture.png"
  done
  echo "4 pictures the same"
}

# puppeteer-core drives the system's Chromium; it is installed under the
# build folder from the committed lock file, and downloads no browser.
page_modules() {
  local modules=build-web/web-test
  mkdir -p "$modules"
  cp tests/web/package.json tests/web/package-lock.json "$modules/"
  if ! cmp -s tests/web/package-lock.json "$modules/node_modules/.package-lock.json.copy" 2>/dev/null; then
    (cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
    cp tests/web/package-lock.json "$modules/node_modules/.package-lock.json.copy"
  fi
  export NODE_PATH="$root/$modules/node_modules"
}

page_test() {
  page_modules
  mkdir -p "$recorded"
  node tests/web/test_page.cjs build-web/site build-web/test-logs/pictures/web "$recorded"
}

# The page on phones and tablets (tests/web/test_touch.cjs): the layouts, and
# a run played by touch whose tape the Linux runner replays below.
touch_test() {
  page_modules
  mkdir -p "$touched"
  node tests/web/test_touch.cjs build-web/site "$touched"
}

# A run recorded in Chromium, replayed by the Linux runner: the same trace
# as the browser's game wrote of its own play, byte for byte.
replayed_tape() { # FOLDER
  "$root/build/zodavezo-sim" --tape "$1/zodavezo.tape" >"$1/replayed.json"
  cmp "$1/zodavezo-trace.json" "$1/replayed.json"
  echo "the Linux replay of the browser's tape gives its trace: $(wc -l <"$1/replayed.json") lines"
}

root=$(pwd)
recorded=$root/build-web/test-logs/recorded
touched=$root/build-web/test-logs/touch
step ctest bash -c "cd build-web && ctest --output-on-failure -j $(nproc) --timeout 600" || true
# The scenarios, then generated play until 200,000 passes are compared.
step traces env MIN_PASSES="${MIN_PASSES:-200000}" bash scripts/compare-traces.sh \
  build/zodavezo-sim "node build-web/zodavezo-sim.js" || true
step pictures same_pictures || true
step page page_test && step tape replayed_tape "$recorded" || true
step touch touch_test && step touch-tape replayed_tape "$touched" || true
steps_summary
