#!/usr/bin/env bash
# Installs the Debian 12 packages that building, playing and testing Zodavezo
# need. Quick when they are all there already: apt is only asked when one is
# missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang pkg-config clang-format
  libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  # the game asks its Wayland connection whether it broke
  libwayland-dev
  # the sanitizer and fuzzer runtimes of clang
  libclang-rt-14-dev
  # the game's face and its fallback
  fonts-liberation2 fonts-dejavu-core
  # end-to-end tests of the real window
  xvfb xauth xdotool imagemagick python3-xlib
  # the same under a real Wayland compositor (weston inside Xvfb), and the
  # plugin that gives SDL's Wayland windows a title bar
  weston libdecor-0-plugin-1-cairo
  # building and checking the Debian package
  dpkg-dev file lintian desktop-file-utils appstream man-db
  # the Windows build (its libraries are built from Debian's sources) and its
  # tests under Wine, with a small window manager for Wine's windows
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine wine64 nsis evilwm
  # the browser build and its tests in headless Chromium
  emscripten binaryen chromium
  # cutting the browser's face down to the characters the game prints
  python3-fonttools
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
