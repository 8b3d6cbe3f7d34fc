#!/usr/bin/env bash
# Soaks the real game under its own Xvfb: MINUTES (default 10) of random keys
# with a restart every few seconds, checking that the game stays alive and
# answers, that its resident memory stays flat after the first minute, and
# that it still exits with status 0 from the menu at the end.
#
#   bash scripts/soak.sh [MINUTES]
#
# The game is built in $SOAK_BUILD_DIR (default build, configured if it is
# not there yet; JOBS sets the build's parallel jobs). A failure prints the
# seed of its key stream: ZODAVEZO_SOAK_SEED=N bash scripts/soak.sh replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-10}
build=${SOAK_BUILD_DIR:-build}
source scripts/lib/jobs.sh

bash scripts/setup.sh play test
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$JOBS" --target zodavezo
ZODAVEZO_SOAK_SECONDS=$((minutes * 60)) /usr/bin/python3 tests/e2e/test_soak.py "$build/zodavezo"
