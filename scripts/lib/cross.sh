# shellcheck shell=bash
# Source it from the project's root: the shared start of the cross builds'
# scripts (build-windows.sh, build-web.sh) and of their test scripts
# (test-windows.sh, test-web.sh, bench-web.sh).

source scripts/lib/jobs.sh

# Runs a step of BUILD's build with both output streams (Ninja writes the
# compiler's errors to standard output) appended to BUILD/build.log; when it
# fails, says which step and prints the log's tail.
build_logged() { # BUILD STEP COMMAND...
  local build=$1 name=$2
  shift 2
  mkdir -p "$build"
  echo "== $name: $*" >>"$build/build.log"
  if ! "$@" >>"$build/build.log" 2>&1; then
    echo "${build}: $name FAILED; last lines of $build/build.log:" >&2
    tail -40 "$build/build.log" >&2
    return 1
  fi
}

# Sets up a cross build in BUILD: installs the Debian packages of GROUP (and
# of play: the build tools), builds the libraries once with DEPS_BUILDER and
# sets PREFIX to their folder, empties BUILD's CMake cache when it was made
# against another prefix, and starts a new BUILD/build.log.
cross_build_begin() { # BUILD GROUP DEPS_BUILDER
  local build=$1 group=$2 builder=$3
  bash scripts/setup.sh play "$group"
  PREFIX=$(bash "$builder" --print-prefix)
  [[ -d $PREFIX ]] || { echo "$build: no library prefix from $builder" >&2; return 1; }
  # What CMake found in another prefix (SDL2's config, pkg-config's answers)
  # would otherwise keep pointing into the old one.
  local note=$build/deps-prefix.txt
  if [[ ! -f $note || $(<"$note") != "$PREFIX" ]]; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
  mkdir -p "$build"
  echo "$PREFIX" >"$note"
  : >"$build/build.log"
}

# The test scripts compare with the Linux runner: without it they would have
# nothing to compare with, so they stop at once.
require_linux_runner() { # LABEL
  if [[ ! -x build/zodavezo-sim ]]; then
    echo "$1: build/zodavezo-sim not found; build Linux first:" >&2
    echo "  cmake -S . -B build -G Ninja && cmake --build build --target zodavezo-sim" >&2
    return 1
  fi
}

# Starts a test script of a cross build: the Linux runner must be there, the
# packages of the GROUPs the tests need (beyond the build's) are set up, the
# build script runs (its tail printed if it fails), and LOGS (BUILD/test-logs)
# starts empty for the steps of scripts/lib/test-steps.sh, labelled LABEL.
cross_test_begin() { # LABEL BUILD BUILD_SCRIPT [GROUP...]
  local label=$1 build=$2 script=$3
  shift 3
  require_linux_runner "$label"
  (($# == 0)) || bash scripts/setup.sh "$@"
  bash "$script" >/dev/null
  LOGS=$build/test-logs
  rm -rf "$LOGS" && mkdir -p "$LOGS"
  # shellcheck source=scripts/lib/test-steps.sh
  source scripts/lib/test-steps.sh
  STEP_LABEL=$label
  STEP_LOGS=$LOGS
}

# puppeteer-core drives the system's Chromium (test-web.sh, bench-web.sh); it
# is installed under the build folder from the committed lock file, and
# downloads no browser. Prints the node_modules folder.
install_puppeteer() {
  local modules=build-web/web-test
  mkdir -p "$modules"
  cp tests/web/package.json tests/web/package-lock.json "$modules/"
  if ! cmp -s tests/web/package-lock.json "$modules/node_modules/.package-lock.json.copy" 2>/dev/null; then
    (cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 timeout 600 npm ci --no-audit --no-fund) >&2
    cp tests/web/package-lock.json "$modules/node_modules/.package-lock.json.copy"
  fi
  echo "$PWD/$modules/node_modules"
}

# The README's clip (docs/clip.sim) written by another build's runner, byte
# for byte the Linux runner's: the same frames, timing and libwebp encoding.
# Paths are relative to the project's root, which Wine and node both read.
same_webp() { # FOLDER RUNNER...
  local work=$1
  shift
  mkdir -p "$work"
  timeout -k 10 300 build/zodavezo-sim --webp "$work/linux.webp" docs/clip.sim >/dev/null &&
    timeout -k 10 900 "$@" --webp "$work/other.webp" docs/clip.sim >/dev/null &&
    cmp "$work/linux.webp" "$work/other.webp" || return 1
  echo "the README's clip the same: $(stat -c %s "$work/other.webp") bytes"
}
