# The steps of the other systems' test scripts (test-windows.sh,
# test-web.sh): each runs with its output in a log of its own and says one
# line; a failing one prints its log's tail. Source it, then set STEP_LABEL
# (the line's prefix) and STEP_LOGS (the folder of the logs).

step() { # NAME COMMAND...
  local name=$1
  shift
  if "$@" >"$STEP_LOGS/$name.log" 2>&1; then
    echo "$STEP_LABEL: $name passed ($(tail -1 "$STEP_LOGS/$name.log"))"
  else
    echo "$STEP_LABEL: $name FAILED; last lines of $STEP_LOGS/$name.log:" >&2
    tail -40 "$STEP_LOGS/$name.log" >&2
    return 1
  fi
}
