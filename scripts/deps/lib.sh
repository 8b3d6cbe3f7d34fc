# The shared half of the dependency builders (build-web-deps.sh,
# build-windows-deps.sh): source it, don't run it. A builder reads its
# options (deps_options), fetches the sources (deps_sources), opens its prefix
# (deps_open_prefix), builds into it (build_cmake, or its own commands with
# deps_logged) and closes it (deps_close_prefix), which prints the prefix.
#
# The prefix is $CACHE/TARGET-<hash>, the hash covering the versions the
# builder's deps_versions prints, the builder, this file and the toolchain
# files, so any change gives a new prefix instead of a half-updated one. A
# finished prefix holds .complete and later runs return at once. While
# building, the prefix is a symlink to a staging directory (so installed .pc
# and CMake files name the final path, and a library finds the ones built
# before it); the staging directory is renamed into place at the end, so an
# interrupted build leaves nothing that looks finished. A lock serializes
# concurrent runs of one prefix.
#
# What a target links is the list scripts/deps/libraries.txt (deps_list):
# its versions are part of the hash, and a prefix holding a static library
# the list does not name is never finished, so no library reaches a program
# without its notice.
#
# Set by the builder before sourcing: DEPS_NAME (its messages' prefix).
# Set here: ROOT, CACHE, JOBS, QUIET, DEPS_LIST; PREFIX, WORK, LOGS once the
# prefix is open.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
DEPS_LIST=$ROOT/scripts/deps/libraries.txt
CACHE=${ZODAVEZO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zodavezo}
# shellcheck source=../lib/jobs.sh
source "$ROOT/scripts/lib/jobs.sh"
QUIET=0
_deps_lib=${BASH_SOURCE[0]}

say() { [[ $QUIET == 1 ]] || echo "$DEPS_NAME: $*" >&2; }
die() {
  echo "$DEPS_NAME: $*" >&2
  exit 1
}

# Runs a command with its output in a log; on failure shows the log's tail.
deps_logged() { # LOG COMMAND...
  local log=$1
  shift
  "$@" >"$log" 2>&1 || {
    echo "$DEPS_NAME: failed: $*" >&2
    echo "$DEPS_NAME: last lines of $log:" >&2
    tail -40 "$log" >&2
    exit 1
  }
}

# The builders' options: none (build if needed, report progress, print the
# prefix) or --print-prefix (build if needed with logs only, the tail of the
# failing log on error, then print only the prefix: the toolchain files call
# it this way).
deps_options() { # USAGE_TEXT ARGS...
  local usage=$1
  shift
  [[ $# -le 1 ]] || die "one option at most (--help)"
  case ${1:-} in
    --print-prefix) QUIET=1 ;;
    "") ;;
    -h | --help)
      echo "$usage"
      exit 0
      ;;
    *)
      echo "$DEPS_NAME: unknown option $1 (--help)" >&2
      exit 2
      ;;
  esac
}

# The list's lines for TARGET (windows or web), as "NAME ROLE FROM ARCHIVES
# NOTICES", ROLE being game or tools; the lines of libraries TARGET never
# links are left out.
deps_list() { # TARGET
  local column
  case $1 in
    windows) column=2 ;;
    web) column=3 ;;
    *) die "deps_list: no target $1 (windows or web)" ;;
  esac
  awk -v c="$column" '/^[[:space:]]*(#|$)/ { next }
    NF != 6 { print FILENAME ": line " FNR " has " NF " fields, not 6" > "/dev/stderr"; exit 1 }
    $c != "-" { print $1, $c, $4, $5, $6 }' "$DEPS_LIST"
}

# What TARGET is built from, for the prefix's hash: the folders of the Debian
# sources built here (their Debian revision included) and the versions of the
# Debian packages used as they are.
deps_list_versions() { # TARGET
  local from packages
  deps_list "$1" | while read -r _ _ from _ _; do
    case $from in
      src:*)
        local var=${from##*:}_SRC
        basename "${!var}"
        ;;
      deb:*)
        IFS=, read -r -a packages <<<"${from#deb:}"
        dpkg-query -W -f='${Package} ${Version}\n' "${packages[@]}"
        ;;
    esac
  done
}

# Fetches and unpacks Debian's sources (fetch-sources.sh), then reads their
# folders and versions (SDL2_SRC, SDL2_VERSION, ...).
deps_sources() {
  mkdir -p "$CACHE"
  deps_logged "$CACHE/fetch-sources.log" "$ROOT/scripts/deps/fetch-sources.sh"
  # shellcheck source=/dev/null
  source "$CACHE/sources/sources.env"
}

_deps_finish() {
  echo "$PREFIX"
  exit 0
}

# Opens the prefix of TARGET: returns (printing it) when it is complete,
# otherwise takes its lock and starts an empty staging directory behind it.
# The builder's deps_versions names what it is built from.
deps_open_prefix() { # TARGET TOOLCHAIN_FILE...
  local target=$1 hash
  shift
  hash=$( (deps_versions; cat "$0" "$_deps_lib" "$DEPS_LIST" "$@") | sha256sum | cut -c1-12)
  PREFIX=$CACHE/$target-$hash
  [[ -f $PREFIX/.complete ]] && _deps_finish

  # One build at a time per prefix: a second caller (another configure, a
  # parallel CI step) waits here and then finds the stamp.
  exec 9>"$PREFIX.lock"
  flock 9
  [[ -f $PREFIX/.complete ]] && _deps_finish

  WORK=$CACHE/$target-$hash.work
  STAGE=$WORK/prefix
  LOGS=$CACHE/logs/$target-$hash
  # A link left by an interrupted run goes, not what it points to (rm without
  # a trailing slash); the work directory goes next.
  rm -rf "$PREFIX" "$WORK"
  mkdir -p "$STAGE" "$LOGS"
  ln -s "$STAGE" "$PREFIX"
  # On failure the link goes; the work directory stays for a look.
  trap '[[ -L $PREFIX ]] && rm -f "$PREFIX"' EXIT
  if [[ $QUIET == 1 ]]; then
    echo "$DEPS_NAME: building the libraries once (several minutes, logs in $LOGS)" >&2
  fi
  say "prefix $PREFIX"
  _deps_start=$SECONDS
}

# How build_cmake configures: the command before cmake (emcmake, or none),
# and the target's own settings (toolchain file, build type, flags).
CMAKE_WRAPPER=()
CMAKE_TARGET_ARGS=()

# Configures, builds and installs one CMake project into the prefix, as a
# static library, with the target's toolchain file so that the libraries
# built before it are found.
build_cmake() { # NAME SOURCE_DIR CMAKE_ARGS...
  local name=$1 src=$2
  shift 2
  local build=$WORK/build-$name
  say "building $name"
  ZODAVEZO_DEPS_PREFIX=$PREFIX deps_logged "$LOGS/$name-configure.log" \
    "${CMAKE_WRAPPER[@]}" cmake -S "$src" -B "$build" -G Ninja \
    "${CMAKE_TARGET_ARGS[@]}" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_SHARED_LIBS=OFF \
    "$@"
  deps_logged "$LOGS/$name-build.log" cmake --build "$build" -j "$JOBS"
  deps_logged "$LOGS/$name-install.log" cmake --install "$build"
}

# libwebp's encoder, decoder and animation muxer (libwebp, libwebpmux) and
# nothing of its tools, which the runner's WebP writer never runs.
WEBP_LIBRARY_ONLY=(-DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF
  -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF
  -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF
  -DWEBP_BUILD_LIBWEBPMUX=ON)

# Everything here is a static library, so what a .pc file calls private
# (libpng's and FreeType's zlib, libwebpmux's libwebp) is needed by every
# link; CMake's pkg_check_modules asks without --static. Folding it into the
# public fields makes both ways work.
make_pc_static() { # FILE.pc
  awk '
    /^Requires\.private:/ { rp = rp " " substr($0, index($0, ":") + 1); next }
    /^Libs\.private:/ { lp = lp " " substr($0, index($0, ":") + 1); next }
    { line[++n] = $0 }
    END {
      for (i = 1; i <= n; i++) {
        l = line[i]
        if (l ~ /^Requires:/) { l = l rp; has_requires = 1 }
        if (l ~ /^Libs:/) l = l lp
        print l
      }
      if (!has_requires && rp ~ /[^ ]/) print "Requires:" rp
    }' "$1" >"$1.tmp"
  mv "$1.tmp" "$1"
}

# Checks that the static libraries installed are those the list names for
# TARGET, each of them, makes the .pc files static, moves the staging
# directory into place, stamps it and prints the prefix.
deps_close_prefix() { # TARGET
  local listed library pc
  listed=$(deps_list "$1" | awk '$4 != "-" { gsub(",", "\n", $4); print $4 }')
  for library in $listed; do
    [[ -f $STAGE/lib/$library ]] || die "$library was not installed into $STAGE"
  done
  for library in "$STAGE"/lib/*.a; do
    grep -qxF "$(basename "$library")" <<<"$listed" ||
      die "$(basename "$library") is not in $DEPS_LIST: add it with its notices"
  done
  for pc in "$STAGE"/lib/pkgconfig/*.pc; do make_pc_static "$pc"; done
  # Nothing installed may name the staging directory.
  if grep -rlI --exclude='*.a' -F "$STAGE" "$STAGE" >"$LOGS/stage-paths.log"; then
    die "installed files name the staging directory: $(tr '\n' ' ' <"$LOGS/stage-paths.log")"
  fi
  trap - EXIT
  rm "$PREFIX"
  mv "$STAGE" "$PREFIX"
  # The stamp comes last: through the link it would be visible too early.
  {
    echo "built $(date -u +%Y-%m-%dT%H:%M:%SZ) in $((SECONDS - _deps_start)) s"
    deps_versions
  } >"$PREFIX/.complete.tmp"
  mv "$PREFIX/.complete.tmp" "$PREFIX/.complete"
  rm -rf "$WORK"
  say "done in $((SECONDS - _deps_start)) s"
  _deps_finish
}
