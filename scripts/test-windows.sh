#!/usr/bin/env bash
# Builds the Windows game (scripts/build-windows.sh) and tests it under Wine:
# the unit tests and the end-to-end tests of the window through CTest, the
# runner's traces against the Linux runner's, byte for byte, over every
# scenario and about a million passes of generated play, the README's clip
# as an animated picture, the installer and the zip, and the notices against
# what the game links.
# Needs the Linux build in build/ for the reference runner. Long logs go to
# build-windows/test-logs; a failing step prints the tail of its log. Every
# program waited on has a time limit.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib/cross.sh
cross_test_begin windows build-windows scripts/build-windows.sh

# One Wine server for all the steps, stopped on the way out. Its desktop is
# made once, by the first program that needs one, on that program's display,
# and every window of the run stays clipped to it: without a display a unit
# test would make it the null driver's 1024 x 768, and the end-to-end tests'
# larger windows would show only that much. So the whole run gets a display
# of the end-to-end tests' screen size (tests/e2e/e2e_support.py,
# Xvfb.SCREEN) before any Wine program starts.
screen=1920x1440x24
xvfb_ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$xvfb_ready" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $xvfb_ready ]] && break; sleep 0.1; done
display=$(cat "$xvfb_ready")
rm -f "$xvfb_ready"
if [[ -z $display ]]; then
  kill "$xvfb_pid" 2>/dev/null
  echo "windows: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$display"
source scripts/deps/wine-env.sh
trap 'zodavezo_wine_stop; kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
zodavezo_wine_start

# The tape test replays the tape the Windows game recorded on Linux too. A
# test that fails is run once more: once in some thousand runs a unit test
# under Wine has ended at start-up with no output at all, never twice in a
# row (wine-run.sh names its status). Both runs show in the log, and a test
# that passed only on its second run is named in the summary.
windows_ctest() {
  local run=$LOGS/ctest-run.log retried status=0
  (cd build-windows && ZODAVEZO_REFERENCE_SIM="$root/build/zodavezo-sim" timeout -k 30 3600 \
    ctest --output-on-failure -j "$JOBS" --timeout 600 --repeat until-pass:2) | tee "$run" || status=$?
  retried=$(passed_on_retry "$run")
  [[ -z $retried ]] || STEPS_NOTES+=("passed only on a retry: $retried")
  # The step's line: CTest's count, and the retried tests.
  echo "$(grep -m1 'tests passed' "$run")${retried:+; passed only on a retry: $retried}"
  return "$status"
}
step ctest windows_ctest || true
# Every scenario, then generated play until a million passes are compared.
step traces env MIN_PASSES="${MIN_PASSES:-1000000}" bash scripts/compare-traces.sh \
  build/zodavezo-sim "cmake/toolchains/wine-run.sh build-windows/zodavezo-sim.exe" || true
step webp same_webp "$LOGS/webp" cmake/toolchains/wine-run.sh build-windows/zodavezo-sim.exe ||
  true
version=$(sed -n 's/^project(zodavezo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
step install timeout -k 30 900 bash tests/install/windows_install_test.sh \
  build-windows/zodavezo-"$version"-windows-x86_64.exe "$root/build-windows/install-test" "$version" \
  build-windows/zodavezo-"$version"-windows-x86_64.zip || true
# What zodavezo.exe links is what its THIRD-PARTY.txt names.
step notices bash scripts/check-notices.sh windows build-windows || true
steps_summary
