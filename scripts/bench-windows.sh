#!/usr/bin/env bash
# Builds the Windows game and its benchmarks (scripts/build-windows.sh) and
# runs zodavezo_bench.exe under Wine with the flags of scripts/bench.sh,
# printing the same table: every figure the median of repeated runs, beside
# the memset floor measured in the same run, so that the ratios can be set
# beside Linux's. Wine adds its own cost to what calls into it: starting
# zodavezo-sim.exe weighs on the Sim rows. The present benchmarks need a real
# window and are not built for Windows.
#
#   bash scripts/bench-windows.sh              # 9 repetitions of each
#   REPETITIONS=21 bash scripts/bench-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

repetitions=${REPETITIONS:-9}

bash scripts/build-windows.sh >&2

# A relative path: the Windows program finds it from the same current folder
# (on Wine's Z:) as Linux would.
out=$(mktemp -d build-windows/bench/out.XXXXXX)
source scripts/deps/wine-env.sh
cleanup() {
  zodavezo_wine_stop
  rm -rf "$out"
}
trap cleanup EXIT
zodavezo_wine_start

flags=(--benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true
       --benchmark_format=console)

echo "bench-windows: drawing, the world and the runner under Wine ($repetitions repetitions)" >&2
"$ZODAVEZO_WINE" build-windows/bench/zodavezo_bench.exe "${flags[@]}" \
  --benchmark_out="$out/main.json" --benchmark_out_format=json >&2

/usr/bin/python3 bench/report.py "$out/main.json"
