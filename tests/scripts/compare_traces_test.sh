#!/usr/bin/env bash
# scripts/compare-traces.sh must say "different" or fail, never "same", when a
# runner is missing, fails, prints nothing or hangs, and must end within
# seconds then; its generated play must stop when it cannot reach MIN_PASSES.
#
#   compare_traces_test.sh ZODAVEZO_SIM
set -uo pipefail
sim=${1:?usage: compare_traces_test.sh ZODAVEZO_SIM}
root=$(cd "$(dirname "$0")/../.." && pwd)
compare=$root/scripts/compare-traces.sh
scenario=$root/tests/scenarios/exit_from_menu.sim
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '#!/bin/sh\nexec sleep 60\n' >"$scratch/hang.sh"
printf '#!/bin/sh\necho "{}"\n' >"$scratch/one-line.sh"
chmod +x "$scratch/hang.sh" "$scratch/one-line.sh"

failures=0
# EXPECTED_STATUS ENVIRONMENT ARGUMENTS...: each case has 30 s.
check() {
  local expected=$1 environment=$2 status=0
  shift 2
  # shellcheck disable=SC2086 # the environment is words on purpose
  timeout 30 env $environment bash "$compare" "$@" >"$scratch/out" 2>&1 || status=$?
  if [[ $status != "$expected" ]]; then
    failures=$((failures + 1))
    echo "FAILED: [$environment] $*: status $status, expected $expected"
    sed 's/^/  | /' "$scratch/out"
  else
    echo "ok: [$environment] ${2-}: status $status ($(tail -1 "$scratch/out"))"
  fi
}

check 0 "" "$sim" "$sim" "$scenario"                         # the same runner: same
check 1 "" "$sim" "$scratch/missing-sim" "$scenario"         # a missing runner file
check 1 "" "$scratch/missing-sim" "$scratch/missing-sim"     # missing on both sides
check 1 "" "$sim" "no-such-program-zodavezo" "$scenario"     # a missing program
check 1 "" "$sim" "false" "$scenario"                        # exits with status 1
check 1 "" "true" "true" "$scenario"                         # prints nothing, on both sides
check 1 "RUN_TIMEOUT=2" "$sim" "$scratch/hang.sh" "$scenario" # never ends
check 1 "" "$sim" "$scratch/one-line.sh" "$scenario"         # a different trace
# Generated play that cannot reach MIN_PASSES stops after MAX_SEEDS seeds.
check 1 "MIN_PASSES=1000 GENERATED_PASSES=50 MAX_SEEDS=3" "$scratch/one-line.sh" "$scratch/one-line.sh"
check 2 "" "$sim"                                            # one runner only

((failures == 0)) || exit 1
echo "every case as expected"
