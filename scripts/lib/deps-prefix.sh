# Source it: helpers for build folders configured against a prefix of
# libraries built from Debian's sources (scripts/deps).

# Empties BUILD's CMake cache when it was configured against another prefix
# than PREFIX: what CMake found there (SDL2's config, pkg-config's answers)
# would otherwise keep pointing into the old one. Notes PREFIX for next time.
forget_other_prefix() { # BUILD PREFIX
  local note=$1/deps-prefix.txt
  if [[ ! -f $note || $(<"$note") != "$2" ]]; then
    rm -rf "$1/CMakeCache.txt" "$1/CMakeFiles"
  fi
  mkdir -p "$1"
  echo "$2" >"$note"
}
