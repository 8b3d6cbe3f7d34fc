#!/usr/bin/env bash
# Runs two builds of the headless runner over the same scripts and says
# whether their traces are byte for byte the same. Used to show that a change
# of shape (moving code, another compiler or platform) leaves the game alone.
#
#   scripts/compare-traces.sh REFERENCE_SIM CANDIDATE_SIM [SCRIPT...]
#
# Either runner may be a command with words (for example "node zodavezo-sim.js").
# Without scripts, every tests/scenarios/*.sim is compared, then runs of random
# play from scripts/generate-run.py (seeds 1 and up, GENERATED_PASSES passes
# each, default 50000) until the traces compared hold MIN_PASSES lines
# (default 0: none). A difference names its script or seed; the status is 1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: $0 REFERENCE_SIM CANDIDATE_SIM [SCRIPT...]" >&2; exit 2; }
# The runs happen in scratch folders, so relative program paths (each word
# that names a file) are made absolute.
absolute() {
  local word words=()
  for word in $1; do
    [[ $word == */* && -e $word ]] && word=$(realpath "$word")
    words+=("$word")
  done
  echo "${words[*]}"
}
reference=$(absolute "$1")
candidate=$(absolute "$2")
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differ=0
passes=0
compared=0

compare() { # SCRIPT NAME
  local script=$1 name=$2 side command lines
  # Each run gets its own folder, so a script's snapshots cannot collide.
  for side in reference candidate; do
    mkdir -p "$work/$side"
    command=${!side}
    (cd "$work/$side" && $command "$script" >"$work/$name.$side.trace" 2>"$work/$name.$side.err"
      echo $? >"$work/$name.$side.status") || true
  done
  compared=$((compared + 1))
  lines=$(wc -l <"$work/$name.reference.trace")
  passes=$((passes + lines))
  if cmp -s "$work/$name.reference.trace" "$work/$name.candidate.trace" &&
     cmp -s "$work/$name.reference.status" "$work/$name.candidate.status"; then
    echo "same: $name ($lines lines)"
  else
    differ=1
    echo "DIFFERENT: $name"
    cmp "$work/$name.reference.trace" "$work/$name.candidate.trace" | head -1 || true
  fi
  rm -f "$work/$name".*.trace
}

if [ $# -gt 0 ]; then
  for script in "$@"; do compare "$(realpath "$script")" "$(basename "$script" .sim)"; done
else
  for script in "$root"/tests/scenarios/*.sim; do compare "$script" "$(basename "$script" .sim)"; done
  for ((seed = 1; passes < ${MIN_PASSES:-0}; seed++)); do
    python3 "$root/scripts/generate-run.py" "$seed" "${GENERATED_PASSES:-50000}" >"$work/seed-$seed.sim"
    compare "$work/seed-$seed.sim" "seed-$seed"
  done
fi
echo "compared $compared scripts; $passes trace lines, every one the same: $([ $differ = 0 ] && echo yes || echo no)"
exit $differ
