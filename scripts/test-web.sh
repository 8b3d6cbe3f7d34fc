#!/usr/bin/env bash
# Builds the browser game (scripts/build-web.sh) and tests it: the unit tests
# under node through CTest; the node runner's traces against the Linux
# runner's, byte for byte, over every scenario and about 200,000 passes of
# generated play; the pictures of both runners (the browser's face is cut
# down to the characters the game prints, and must draw the same pixels),
# and the README's clip as an animated picture, byte for byte;
# and the page in headless Chromium (tests/web/test_page.cjs), whose recorded
# run the Linux runner replays to the same trace; and the page on phones and
# tablets (tests/web/test_touch.cjs), whose run played by touch replays too;
# and the page's tapes (tests/web/test_tapes.cjs); and a run shared as a link
# and a clip (tests/web/test_share.cjs); and a first visit
# (tests/web/test_first_load.cjs); all of these in Chromium, then but the
# touch screens' in Firefox (BROWSER=firefox, tests/web/page_support.cjs),
# which emulates no touch screen over BiDi; and the core checks in
# WebKit (tests/web/test_webkit.cjs); first of all, eslint over the page's
# scripts.
# Needs the Linux build in build/ for the reference runner. Long logs go to
# build-web/test-logs; a failing step prints the tail of its log. Every
# program waited on has a time limit. The steps run as conditions
# (scripts/lib/test-steps.sh), where set -e does not stop them: each says
# when it failed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib/cross.sh
cross_test_begin web build-web scripts/build-web.sh browser
recorded=$root/$LOGS/recorded

# The moments the page test compares with the browser's canvas.
snapshots() { # RUNNER... (run in the folder that receives the pictures)
  printf '%s\n' "seed 1" "frames 2" "snapshot field.png" "press L P" "frames 2" \
    "snapshot paused.png" "press Escape" "frames 2" "snapshot menu.png" "press Down Enter" \
    "frames 2" "snapshot restarted.png" | timeout -k 10 120 "$@" - >/dev/null
}

same_pictures() {
  local work=$LOGS/pictures
  mkdir -p "$work/linux" "$work/web"
  (cd "$work/linux" && snapshots "$root/build/zodavezo-sim") || return 1
  (cd "$work/web" && snapshots node "$root/build-web/zodavezo-sim.js") || return 1
  for picture in field paused menu restarted; do
    cmp "$work/linux/$picture.png" "$work/web/$picture.png" || return 1
  done
  echo "4 pictures the same"
}

# Runs a page test of tests/web under node with puppeteer-core, within
# SECONDS.
page_node() { # SECONDS SCRIPT ARGS...
  local seconds=$1 modules
  shift
  modules=$(install_puppeteer) || return 1
  NODE_PATH="$modules" timeout -k 10 "$seconds" node "$@"
}

page_test() {
  mkdir -p "$recorded"
  page_node 1200 tests/web/test_page.cjs build-web/site \
    "$LOGS/pictures/web" "$recorded"
}

# The page on phones and tablets (tests/web/test_touch.cjs): the layouts, and
# a run played by touch whose tape the Linux runner replays below.
touch_test() {
  mkdir -p "$touched"
  page_node 1200 tests/web/test_touch.cjs build-web/site "$touched"
}

# A run recorded in Chromium, replayed by the Linux runner: the same trace
# as the browser's game wrote of its own play, byte for byte.
replayed_tape() { # FOLDER
  timeout -k 10 300 "$root/build/zodavezo-sim" --tape "$1/zodavezo.tape" >"$1/replayed.json" &&
    cmp "$1/zodavezo-trace.json" "$1/replayed.json" || return 1
  echo "the Linux replay of the browser's tape gives its trace: $(wc -l <"$1/replayed.json") lines"
}

# Tapes on the page (tests/web/test_tapes.cjs): a tape the Linux game
# recorded replays there to the Linux runner's trace, bad ones are refused,
# and a recorded run survives a closed tab.
tapes_test() {
  mkdir -p "$LOGS/tapes"
  page_node 1200 tests/web/test_tapes.cjs build-web/site \
    "$root/build/zodavezo-sim" tests/web/linux-run.tape "$LOGS/tapes"
}

# The page's scripts pass the linter (tests/web/eslint.config.cjs), as the
# C++ passes clang-format and warnings as errors.
lint_page() {
  local modules
  modules=$(install_puppeteer) || return 1
  NODE_PATH="$modules" timeout -k 10 300 "$modules/.bin/eslint" --max-warnings 0 \
    --config tests/web/eslint.config.cjs web/ || return 1
  echo "the page's scripts pass eslint"
}

# Sharing a run (tests/web/test_share.cjs) in the engine BROWSER names: a
# run's link replays to the Linux runner's trace, damaged links are refused
# with their messages, and the page's clip is the Linux runner's, byte for
# byte.
share_test() {
  mkdir -p "$LOGS/share"
  page_node 1200 tests/web/test_share.cjs build-web/site \
    "$root/build/zodavezo-sim" tests/web/linux-run.tape "$LOGS/share"
}

# A first visit (tests/web/test_first_load.cjs): the bytes it fetches, and
# in Chromium no layout shift on a phone's screen.
first_load_test() {
  page_node 300 tests/web/test_first_load.cjs build-web/site
}

# The core checks in WebKit (tests/web/test_webkit.cjs): WebKitGTK's
# MiniBrowser under an Xvfb of its own, over WebDriver.
webkit_test() {
  mkdir -p "$LOGS/webkit"
  page_node 900 tests/web/test_webkit.cjs build-web/site \
    "$root/build/zodavezo-sim" tests/web/linux-run.tape "$LOGS/webkit"
}

touched=$root/$LOGS/touch
step lint lint_page || true
step ctest bash -c "cd build-web && timeout -k 30 3600 ctest --output-on-failure -j $JOBS --timeout 600" || true
# The scenarios, then generated play until 200,000 passes are compared.
step traces env MIN_PASSES="${MIN_PASSES:-200000}" bash scripts/compare-traces.sh \
  build/zodavezo-sim "node build-web/zodavezo-sim.js" || true
step pictures same_pictures || true
step webp same_webp "$LOGS/webp" node build-web/zodavezo-sim.js || true
step page page_test && step tape replayed_tape "$recorded" || true
step touch touch_test && step touch-tape replayed_tape "$touched" || true
step tapes tapes_test || true
# What the site's game and clip maker link is what its THIRD-PARTY.txt names.
step notices bash scripts/check-notices.sh web build-web || true
step share share_test || true
step first-load first_load_test || true
# The same page test files in Firefox (firefox-esr over WebDriver BiDi):
# checks that need Chromium's DevTools protocol say so and are left out.
# Not the phones' and tablets' (test_touch.cjs): Firefox over BiDi emulates
# no touch screen, so its pages never show the touch controls.
export BROWSER=firefox
recorded=$root/$LOGS/firefox/recorded
step page-firefox page_test && step tape-firefox replayed_tape "$recorded" || true
step tapes-firefox tapes_test || true
step share-firefox share_test || true
step first-load-firefox first_load_test || true
unset BROWSER
step webkit webkit_test || true
steps_summary
