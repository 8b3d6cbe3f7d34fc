#!/usr/bin/env bash
# Installs the Debian 12 packages of the groups named, for example
#
#   bash scripts/setup.sh play               # building and playing on Linux
#   bash scripts/setup.sh play windows       # and the Windows build
#   bash scripts/setup.sh all                # every group (the test command);
#                                            # no group at all means the same
#   bash scripts/setup.sh --list             # the groups and their packages
#
# Quick when they are all there already: apt is asked only when one is
# missing (with sudo when not run as root). Each package is listed once, in
# the table below: add a package to the group of the scripts that need it.
set -euo pipefail

# GROUP PACKAGES...   (a group may take several lines; # starts a comment)
group_table() {
  cat <<'GROUPS'
# play: building and playing on Linux (scripts/play.sh); the cross builds
# need it too, for their build tools and the Linux runner they are compared to
play      cmake ninja-build g++ pkg-config
play      libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev
play      libwayland-dev                         # asking the Wayland connection whether it broke
play      fonts-liberation2 fonts-dejavu-core    # the game's face and its fallback

# test: the Linux tests and benchmarks
test      libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev clang-format
test      xvfb xauth xdotool imagemagick python3-xlib    # end-to-end tests of the real window
test      weston libdecor-0-plugin-1-cairo               # the same under Wayland
test      python3-pil                                    # reading the runner's WebP
test      libwebp-dev                                    # the runner's WebP writer

# fuzz: the fuzz targets and the sanitizer runtimes of clang
fuzz      clang libclang-rt-14-dev

# package: building and checking the Debian package
package   dpkg-dev file lintian desktop-file-utils appstream man-db

# windows: the Windows build (its libraries built from Debian's sources, with
# dpkg-dev and googletest's sources) and its tests under Wine, with a small
# window manager for Wine's windows on an Xvfb
windows   g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
windows   dpkg-dev googletest nsis wine wine64 evilwm xvfb
windows   unzip                                  # opening the portable zip in its test

# web: the browser build (its libraries built from Debian's sources), with
# the face cut down to the characters the game prints
web       emscripten binaryen dpkg-dev googletest python3-fonttools
web       npm                                    # Closure Compiler for the game's glue

# browser: the browser game's tests and benchmarks in headless Chromium and
# Firefox, driven by puppeteer-core (which npm, of the web group, installs)
browser   chromium
browser   firefox-esr                            # the same tests in Firefox, over WebDriver BiDi
browser   webkit2gtk-driver xvfb                 # the core checks in WebKit's MiniBrowser
GROUPS
}

# Prints the packages of GROUP, one a line.
group_packages() { # GROUP
  group_table | sed 's/#.*//' | awk -v group="$1" '$1 == group { for (i = 2; i <= NF; i++) print $i }'
}

group_names() {
  group_table | sed 's/#.*//' | awk 'NF { print $1 }' | awk '!seen[$0]++'
}

usage() {
  echo "usage: scripts/setup.sh GROUP... | all | --list  (groups: $(group_names | tr '\n' ' '))" >&2
  exit 2
}

[[ $# -gt 0 ]] || set -- all
groups=()
for arg in "$@"; do
  case $arg in
    all) mapfile -t -O "${#groups[@]}" groups < <(group_names) ;;
    --list)
      for group in $(group_names); do echo "$group: $(group_packages "$group" | tr '\n' ' ')"; done
      exit 0
      ;;
    -h | --help) usage ;;
    *)
      group_names | grep -qx -- "$arg" || { echo "setup: no group $arg" >&2; usage; }
      groups+=("$arg")
      ;;
  esac
done

packages=()
for group in "${groups[@]}"; do
  mapfile -t -O "${#packages[@]}" packages < <(group_packages "$group")
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')

# Installed: the packages dpkg lists as installed, and what they provide (a
# nodejs that brings its own npm provides npm, and conflicts with Debian's).
declare -A installed=()
while read -r name; do installed[$name]=1; done < <(dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Provides}\n' |
  awk -F '\t' '$1 ~ /^ii/ { print $2; n = split($3, provided, ","); for (i = 1; i <= n; i++) {
    sub(/^ +/, "", provided[i]); sub(/ .*/, "", provided[i]); print provided[i] } }')
missing=()
for package in "${packages[@]}"; do
  [[ -n ${installed[$package]:-} ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
# env, because sudo would drop the variable.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
