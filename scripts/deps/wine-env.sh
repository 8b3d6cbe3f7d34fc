# Wine environment for running the Windows build: source it, don't run it.
#
#   source scripts/deps/wine-env.sh
#   zodavezo_wine_start                # prefix created once, server kept up
#   "$ZODAVEZO_WINE" build-windows/zodavezo.exe --help
#   zodavezo_wine_stop
#
# The prefix is 64-bit only, lives in the cache (override with
# ZODAVEZO_WINEPREFIX) and is shared by every build tree; creating it takes a
# few seconds and happens once, under a lock. Debugger and menu builder are
# disabled so a crashing test fails instead of waiting in winedbg, and nothing
# is written to the desktop. cmake/toolchains/wine-run.sh uses the same setup.
#
# Whoever uses the prefix's wineserver holds a shared lock on
# $WINEPREFIX.users; the server is stopped only by someone who can take that
# lock exclusively, so one user never kills another's programs. What is
# waited on here has a time limit: a stuck Wine fails instead of hanging.

_zodavezo_cache=${ZODAVEZO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zodavezo}
export WINEPREFIX=${ZODAVEZO_WINEPREFIX:-$_zodavezo_cache/wine-win64}
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;winedbg.exe=d"

# Debian keeps the real binaries in /usr/lib/wine; /usr/bin/wine is a wrapper
# that prefers a 32-bit wine, and its wineserver wrapper adds -p0.
if [[ -x /usr/lib/wine/wine64 ]]; then
  ZODAVEZO_WINE=/usr/lib/wine/wine64
else
  ZODAVEZO_WINE=$(command -v wine64 || command -v wine || echo wine64)
fi
if [[ -x /usr/lib/wine/wineserver64 ]]; then
  WINESERVER=/usr/lib/wine/wineserver64
else
  WINESERVER=$(command -v wineserver || echo wineserver)
fi
# The loader starts this server too, so both agree on one binary.
export WINELOADER=$ZODAVEZO_WINE WINESERVER ZODAVEZO_WINE

# Creates the prefix if it is missing or was left half-made. A stamp marks
# completion; a lock keeps parallel callers from booting it twice.
zodavezo_wine_init() {
  local stamp=$WINEPREFIX/.zodavezo-ready log=$WINEPREFIX.log
  [[ -f $stamp ]] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [[ -f $stamp ]] && exit 0
    # Only a prefix this function began is thrown away; one pointed to by
    # ZODAVEZO_WINEPREFIX that exists already is updated in place.
    [[ -f $WINEPREFIX/.zodavezo-booting ]] && rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX" && touch "$WINEPREFIX/.zodavezo-booting"
    # No Mono or Gecko installer: nothing here needs .NET or HTML, and without
    # a display their download prompt would only add delay.
    # fd 9 is closed for Wine so that its helpers never hold the lock.
    if WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree=d;mshtml=d" \
      timeout -k 10 600 "$ZODAVEZO_WINE" wineboot -i >"$log" 2>&1 </dev/null 9>&- &&
      timeout -k 10 300 "$WINESERVER" -w >>"$log" 2>&1 9>&-; then
      touch "$stamp" && rm -f "$WINEPREFIX/.zodavezo-booting"
    else
      echo "wine-env: creating $WINEPREFIX failed; last lines of $log:" >&2
      tail -20 "$log" >&2
      exit 1
    fi
  ) 9>"$WINEPREFIX.lock"
}

# Starts a persistent wineserver and the session's helper processes, all with
# their output on /dev/null. Helpers (services.exe, plugplay.exe, ...) are
# started by the first Wine program of a session and inherit its stdout and
# stderr; they live as long as the server, so a caller reading that program's
# output through a pipe (CTest, $(...)) would wait until the server stops.
# Starting them here from a silent program keeps every later pipe clean.
# Harmless when the server already runs: the second one sees it and exits.
# With SECONDS the server also ends by itself that long after its last
# program, so even a run killed outright leaves nothing behind for long.
# Call it while holding the shared lock.
zodavezo_wineserver_start() { # [SECONDS]
  "$WINESERVER" "-p${1:-}" </dev/null >/dev/null 2>&1
  timeout -k 10 300 "$ZODAVEZO_WINE" cmd.exe /c exit </dev/null >/dev/null 2>&1
  return 0
}

# Stops the server of this prefix and every Wine program in it, and waits
# until it is gone. Call it only while holding the lock exclusively.
zodavezo_wineserver_stop() {
  "$WINESERVER" -k </dev/null >/dev/null 2>&1
  timeout -k 10 120 "$WINESERVER" -w </dev/null >/dev/null 2>&1
  return 0
}

# For a script or an interactive shell running many Wine commands: one server
# for all of them, kept until zodavezo_wine_stop.
zodavezo_wine_start() {
  zodavezo_wine_init || return 1
  [[ -n ${_zodavezo_session_fd:-} ]] && return 0
  exec {_zodavezo_session_fd}>"$WINEPREFIX.users"
  flock -s "$_zodavezo_session_fd"
  zodavezo_wineserver_start {_zodavezo_session_fd}>&-
}

# Ends the session; the server stops now unless other runs still use it, in
# which case the last of them stops it.
zodavezo_wine_stop() {
  [[ -n ${_zodavezo_session_fd:-} ]] || return 0
  flock -u "$_zodavezo_session_fd"
  if flock -n -x "$_zodavezo_session_fd"; then
    zodavezo_wineserver_stop {_zodavezo_session_fd}>&-
  fi
  exec {_zodavezo_session_fd}>&-
  unset _zodavezo_session_fd
}
