#!/usr/bin/env bash
# Builds the game for the browser with Debian's emscripten: sets up what it
# needs (the play and web package groups, and the static SDL2, FreeType,
# libpng, libwebp and zlib built once from Debian's sources into a cache),
# then leaves
#
#   build-web/site/              the site: index.html with page.css and
#                                its modules, zodavezo.js and .wasm
#                                (the face inside), the manifest, the service
#                                worker and the icons; serve it as it is
#   build-web/zodavezo-sim.js    the headless runner, for node
#
# The output of configuring and building goes to build-web/build.log, whose
# tail is printed when a step fails. ZODAVEZO_TESTS=OFF leaves out the unit
# tests; JOBS sets the parallel jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/cross.sh

cross_build_begin build-web web scripts/deps/build-web-deps.sh
# emcc's JavaScript passes need Debian's acorn (the toolchain file says why).
export NODE_PATH=/usr/share/nodejs

# Closure Compiler for the glue (cmake/Web.cmake), from its npm lock: the
# release Debian's emscripten 3.1.6 expects, with its native Linux build.
closure=build-web/closure-compiler
mkdir -p "$closure"
cp cmake/closure-compiler/package.json cmake/closure-compiler/package-lock.json "$closure/"
if ! cmp -s "$closure/package-lock.json" "$closure/node_modules/.package-lock.json.copy" 2>/dev/null; then
  build_logged build-web closure-compiler \
    bash -c "cd $closure && timeout 600 npm ci --no-audit --no-fund"
  cp "$closure/package-lock.json" "$closure/node_modules/.package-lock.json.copy"
fi

# The game's own code at -O2: as small as -Oz once gzipped (the libraries
# are built for size), and its pass three to five times faster.
build_logged build-web configure \
  emcmake cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/emscripten.cmake \
  -DZODAVEZO_DEPS_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=Release -DZODAVEZO_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DZODAVEZO_TESTS="${ZODAVEZO_TESTS:-ON}" -DZODAVEZO_BENCH=OFF \
  -DZODAVEZO_CLOSURE_COMPILER="$PWD/$closure/node_modules/.bin/google-closure-compiler"
build_logged build-web build cmake --build build-web -j "$JOBS"
ls build-web/site/* build-web/zodavezo-sim.js
