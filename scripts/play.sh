#!/usr/bin/env bash
# Sets up (the play group of scripts/setup.sh: only what building and playing
# on Linux needs), builds and starts the game. JOBS sets the parallel jobs
# (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh

bash scripts/setup.sh play
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZODAVEZO_TESTS=OFF -DZODAVEZO_BENCH=OFF
cmake --build build -j "$JOBS" --target zodavezo
exec ./build/zodavezo
