#!/usr/bin/env bash
# Installs the Windows installer silently under Wine, in a Wine prefix of its
# own, and checks what a player would get: the game in Program Files with its
# licences, notices and changelog, the Start-menu shortcut, the entry in the
# installed-apps list with version and icon; that the installed game starts
# and leaves through its menu with status 0; and that the silent uninstall
# leaves nothing behind. Given the portable zip too, checks that it unpacks
# to the same files, its README naming the version, and that its game starts
# and leaves the same way.
#
#   windows_install_test.sh INSTALLER.exe WORK_DIR VERSION [ZIP]
set -uo pipefail

installer=$(realpath "$1")
work_dir=$(realpath -m "$2")
version=$3
zip=${4:+$(realpath "$4")}
here=$(dirname "$(realpath "$0")")

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$work_dir" && mkdir -p "$work_dir"
export ZODAVEZO_WINEPREFIX=$work_dir/prefix
# shellcheck source=../../scripts/deps/wine-env.sh
source "$here/../../scripts/deps/wine-env.sh"
log=$work_dir/wine.log

display=""
cleanup() {
  zodavezo_wine_stop
  [[ -n ${wm_pid:-} ]] && kill "$wm_pid" 2>/dev/null
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [[ $failures -gt 0 ]]; then
    echo "--- last lines of $log" >&2
    tail -20 "$log" >&2
  fi
}
trap cleanup EXIT


install_dir="$WINEPREFIX/drive_c/Program Files/Zodavezo"
menu_dir="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zodavezo"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zodavezo'

# Wine's session starts on the display it finds, so the display comes first.
for number in $(seq 9500 9599); do
  [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]] || { display=:$number; break; }
done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >>"$log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
evilwm >>"$log" 2>&1 &
wm_pid=$!
zodavezo_wine_start || exit 1
wine() { "$ZODAVEZO_WINE" "$@" </dev/null >>"$log" 2>&1; }

# What the installer and the zip hold besides the uninstaller.
shipped=(zodavezo.exe README.txt LICENSE.txt LICENSE-LiberationSans.txt THIRD-PARTY.txt CHANGELOG.txt)

# --- Install -------------------------------------------------------------
# A silent install returns when it is done.
wine "$installer" /S || fail "the installer exited with status $?"
for file in "${shipped[@]}" Uninstall.exe; do
  [[ -f $install_dir/$file ]] || fail "$file is not in Program Files\\Zodavezo"
done
[[ -f $menu_dir/Zodavezo.lnk ]] || fail "no Start-menu shortcut Zodavezo.lnk"
registry=$("$ZODAVEZO_WINE" reg query "$uninstall_key" </dev/null 2>>"$log" | tr -d '\r')
grep -q "DisplayName.*Zodavezo" <<<"$registry" || fail "no installed-apps entry named Zodavezo"
grep -q "DisplayVersion.*$version" <<<"$registry" || fail "the installed-apps entry lacks version $version"
grep -q "DisplayIcon.*zodavezo.exe" <<<"$registry" || fail "the installed-apps entry lacks the game's icon"

# --- A game starts and leaves through its menu -----------------------------
plays_and_leaves() { # EXE WHAT
  local game_pid window status
  "$ZODAVEZO_WINE" "$1" </dev/null >>"$log" 2>&1 &
  game_pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Zodavezo$' 2>/dev/null | head -1)
    [[ -n $window ]] && break
    sleep 0.1
  done
  if [[ -z $window ]]; then
    fail "$2 showed no window"
    kill "$game_pid" 2>/dev/null
    return
  fi
  # Focus by a click inside the window, then Escape, Up (wraps to Exit), Enter.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  sleep 0.5
  for key in Escape Up Return; do
    xdotool key "$key"
    sleep 0.4
  done
  status=timeout
  for _ in $(seq 100); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid"
      status=$?
      break
    fi
    sleep 0.1
  done
  [[ $status == 0 ]] || fail "$2 ended with status $status, not 0"
  kill "$game_pid" 2>/dev/null
}
plays_and_leaves "$install_dir/zodavezo.exe" "the installed game"

# --- Uninstall -------------------------------------------------------------
# The uninstaller copies itself to a temporary folder and returns at once:
# wait until its copy has removed the program's folder, the Start menu's and
# the installed-apps entry, one after the other.
wine "$install_dir/Uninstall.exe" /S || fail "the uninstaller exited with status $?"
entry_left() { "$ZODAVEZO_WINE" reg query "$uninstall_key" </dev/null >>"$log" 2>&1; }
for _ in $(seq 100); do
  if [[ ! -e $install_dir && ! -e $menu_dir ]] && ! entry_left; then break; fi
  sleep 0.2
done
[[ -e $install_dir ]] && fail "Program Files\\Zodavezo is left after uninstalling: $(ls "$install_dir")"
[[ -e $menu_dir ]] && fail "the Start-menu folder is left after uninstalling"
entry_left && fail "the installed-apps entry is left after uninstalling"

# --- The portable zip ------------------------------------------------------
if [[ -n $zip ]]; then
  unpacked=$work_dir/zip
  unzip -q -d "$unpacked" "$zip" || fail "the zip does not unpack"
  listed=$(cd "$unpacked" && find . -type f | sed 's,^\./,,' | sort)
  [[ $listed == "$(printf '%s\n' "${shipped[@]}" | sort)" ]] ||
    fail "the zip holds $(tr '\n' ' ' <<<"$listed")instead of ${shipped[*]}"
  grep -q "Version $version" "$unpacked/README.txt" || fail "the zip's README.txt does not name version $version"
  plays_and_leaves "$unpacked/zodavezo.exe" "the zip's game"
fi

[[ $failures -eq 0 ]] && echo "windows install${zip:+ and zip}: all checks passed"
exit $((failures > 0))
