#!/usr/bin/env bash
# Builds the browser game (scripts/build-web.sh) and tests it: the unit tests
# under node through CTest; the node runner's traces against the Linux
# runner's, byte for byte, over every scenario and about 200,000 passes of
# generated play; the pictures of both runners (the browser's face is cut
# down to the characters the game prints, and must draw the same pixels);
# and the page in headless Chromium (tests/web/test_page.cjs), whose recorded
# run the Linux runner replays to the same trace, and the page's tapes
# (tests/web/test_tapes.cjs). Needs the
# Linux build in build/ for the reference runner. Long logs go to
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
modules=build-web/web-test
chromium_driver() {
  mkdir -p "$modules"
  cp tests/web/package.json tests/web/package-lock.json "$modules/"
  if ! cmp -s tests/web/package-lock.json "$modules/node_modules/.package-lock.json.copy" 2>/dev/null; then
    (cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
    cp tests/web/package-lock.json "$modules/node_modules/.package-lock.json.copy"
  fi
}

page_test() {
  chromium_driver
  mkdir -p "$recorded"
  NODE_PATH="$root/$modules/node_modules" node tests/web/test_page.cjs build-web/site \
    build-web/test-logs/pictures/web "$recorded"
}

# The run recorded in Chromium, replayed by the Linux runner: the same trace
# as the browser's game wrote of its own play, byte for byte.
replayed_tape() {
  "$root/build/zodavezo-sim" --tape "$recorded/zodavezo.tape" >"$recorded/replayed.json"
  cmp "$recorded/zodavezo-trace.json" "$recorded/replayed.json"
  echo "the Linux replay of the browser's tape gives its trace: $(wc -l <"$recorded/replayed.json") lines"
}

# Tapes on the page (tests/web/test_tapes.cjs): a tape the Linux game
# recorded replays there to the Linux runner's trace, bad ones are refused,
# and a recorded run survives a closed tab.
tapes_test() {
  chromium_driver
  mkdir -p "$logs/tapes"
  NODE_PATH="$root/$modules/node_modules" node tests/web/test_tapes.cjs build-web/site \
    "$root/build/zodavezo-sim" tests/web/linux-run.tape "$logs/tapes"
}

root=$(pwd)
recorded=$root/build-web/test-logs/recorded
step ctest bash -c "cd build-web && ctest --output-on-failure -j $(nproc) --timeout 600" || true
# The scenarios, then generated play until 200,000 passes are compared.
step traces env MIN_PASSES="${MIN_PASSES:-200000}" bash scripts/compare-traces.sh \
  build/zodavezo-sim "node build-web/zodavezo-sim.js" || true
step pictures same_pictures || true
step page page_test && step tape replayed_tape || true
step tapes tapes_test || true
steps_summary
