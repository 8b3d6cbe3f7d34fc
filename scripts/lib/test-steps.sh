# shellcheck shell=bash
# The steps of the other systems' test scripts (test-windows.sh,
# test-web.sh): each runs with its output in a log of its own and says one
# line; a failing one prints its log's tail. Source it, then set STEP_LABEL
# (the line's prefix) and STEP_LOGS (the folder of the logs); end with
# steps_summary, whose line closes the script's output. A step run as a shell
# function may add to STEPS_NOTES what the summary must say; it runs as the
# condition of an if, where set -e stops nothing, so it returns its failures
# itself.

STEPS_PASSED=0
STEPS_FAILED=0
STEPS_NOTES=()

step() { # NAME COMMAND...
  local name=$1
  shift
  if "$@" >"$STEP_LOGS/$name.log" 2>&1; then
    STEPS_PASSED=$((STEPS_PASSED + 1))
    echo "$STEP_LABEL: $name passed ($(tail -1 "$STEP_LOGS/$name.log"))"
  else
    STEPS_FAILED=$((STEPS_FAILED + 1))
    echo "$STEP_LABEL: $name FAILED; last lines of $STEP_LOGS/$name.log:" >&2
    tail -40 "$STEP_LOGS/$name.log" >&2
    return 1
  fi
}

# The tests of a CTest log (--repeat until-pass) that failed and then
# passed, on one line.
passed_on_retry() { # CTEST_LOG
  awk '
    match($0, /Test +#[0-9]+: [^ ]+ /) {
      name = substr($0, RSTART, RLENGTH); sub(/.*: /, "", name); sub(/ $/, "", name)
      if ($0 ~ /\*\*\*|Failed|Timeout|Exception/) failed[name] = 1
      else if ($0 ~ /Passed/ && failed[name]) retried[name] = 1
    }
    END { for (name in retried) printf "%s ", name }' "$1" | sed 's/ $//'
}

# "LABEL: N passed, N failed", the steps counted, and the notes; fails when a
# step did.
steps_summary() {
  local notes=""
  ((${#STEPS_NOTES[@]} == 0)) || notes="; $(printf '%s; ' "${STEPS_NOTES[@]}" | sed 's/; $//')"
  echo "$STEP_LABEL: $STEPS_PASSED passed, $STEPS_FAILED failed$notes"
  [[ $STEPS_FAILED == 0 ]]
}
