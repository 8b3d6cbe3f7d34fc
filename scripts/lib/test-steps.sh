# The steps of the other systems' test scripts (test-windows.sh,
# test-web.sh): each runs with its output in a log of its own and says one
# line; a failing one prints its log's tail. Source it, then set STEP_LABEL
# (the line's prefix) and STEP_LOGS (the folder of the logs); end with
# steps_summary, whose line closes the script's output.

STEPS_PASSED=0
STEPS_FAILED=0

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

# "LABEL: N passed, N failed", the steps counted; fails when one did.
steps_summary() {
  echo "$STEP_LABEL: $STEPS_PASSED passed, $STEPS_FAILED failed"
  [[ $STEPS_FAILED == 0 ]]
}
