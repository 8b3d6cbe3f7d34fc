#!/usr/bin/env bash
# CTest's emulator for the Windows build (CMAKE_CROSSCOMPILING_EMULATOR):
#   wine-run.sh PROGRAM.exe [ARGS...]
# Runs the program under 64-bit Wine with arguments, stdin, stdout, stderr and
# exit status passed through. The program's text-mode output ends lines with
# CR LF.
#
# Parallel runs (ctest -j) share one prefix and one wineserver: each run holds
# a shared lock while it uses the server, and whoever finds itself last takes
# the lock exclusively and stops the server, so no Wine process outlives the
# tests. A session opened with zodavezo_wine_start (wine-env.sh) holds the
# lock too and so keeps the server up between runs.
set -uo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: wine-run.sh PROGRAM.exe [ARGS...]" >&2
  exit 2
fi

# shellcheck source=../../scripts/deps/wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/deps/wine-env.sh"
zodavezo_wine_init || exit 125

exec 8>"$WINEPREFIX.users"
flock -s 8
# fd 8 is closed for every Wine process: a lingering helper must not keep
# this run's share of the lock. CTest's timeout kills this script with
# SIGKILL, which no trap sees; the server then ends 10 s later by itself.
zodavezo_wineserver_start 10 8>&-

child=
stop_child() {
  [[ -n $child ]] && kill -TERM "$child" 2>/dev/null
}
# CTest kills the emulator on timeout; take the Windows program along.
trap 'stop_child; status=143' TERM
trap 'stop_child; status=130' INT

status=0
# A background job would get /dev/null as stdin; hand it ours explicitly.
exec 7<&0
"$ZODAVEZO_WINE" "$@" <&7 7<&- 8>&- &
child=$!
wait "$child" || status=$?
# A trapped signal interrupts wait; collect the real end of the child.
while kill -0 "$child" 2>/dev/null; do wait "$child" 2>/dev/null; done

# A program that dies before it flushes its output (stdout into a pipe is
# fully buffered) would otherwise fail with nothing to show for it.
if [[ $status != 0 ]]; then
  echo "wine-run: $1 ended with status $status" >&2
fi

flock -u 8
if flock -n -x 8; then
  zodavezo_wineserver_stop 8>&-
fi
exit "$status"
