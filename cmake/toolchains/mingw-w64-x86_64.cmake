# CMake toolchain for 64-bit Windows with Debian's mingw-w64 (posix threads,
# so std::thread and std::mutex work), tested under Wine.
#
#   scripts/deps/build-windows-deps.sh        # once; later runs take < 1 s
#   cmake -S . -B build-windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
#   ctest --test-dir build-windows            # runs the .exe files under wine
#
# The static SDL2, FreeType, libpng and googletest come from the prefix that
# build-windows-deps.sh prints; pass -DZODAVEZO_DEPS_PREFIX=DIR (or set it in
# the environment) to use another one. Find calls and pkg-config see only the
# mingw sysroot and that prefix, so no Linux header or library leaks in.
# Executables are linked fully static: they import only Windows' own DLLs.
#
# Under Wine: cmake/toolchains/wine-run.sh runs each test (CTest's emulator);
# use gtest_discover_tests(... DISCOVERY_MODE PRE_TEST), otherwise Wine runs
# at build time. scripts/deps/wine-env.sh sets up an interactive shell.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZODAVEZO_MINGW_TRIPLET x86_64-w64-mingw32)
set(ZODAVEZO_MINGW_SYSROOT /usr/${ZODAVEZO_MINGW_TRIPLET})

set(CMAKE_C_COMPILER ${ZODAVEZO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZODAVEZO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZODAVEZO_MINGW_TRIPLET}-windres)

# The prefix is resolved once here and exported, because try_compile projects
# re-read this file without the cache variables of the main project.
if(NOT ZODAVEZO_DEPS_PREFIX)
  if(DEFINED ENV{ZODAVEZO_DEPS_PREFIX})
    set(ZODAVEZO_DEPS_PREFIX "$ENV{ZODAVEZO_DEPS_PREFIX}")
  else()
    execute_process(
      COMMAND "${CMAKE_CURRENT_LIST_DIR}/../../scripts/deps/build-windows-deps.sh" --print-prefix
      OUTPUT_VARIABLE ZODAVEZO_DEPS_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()
set(ENV{ZODAVEZO_DEPS_PREFIX} "${ZODAVEZO_DEPS_PREFIX}")

set(CMAKE_FIND_ROOT_PATH ${ZODAVEZO_MINGW_SYSROOT} ${ZODAVEZO_DEPS_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${ZODAVEZO_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config: the cross wrapper, told to read only our prefix and the mingw
# sysroot (zlib.pc of libz-mingw-w64-dev); nothing of the host.
set(PKG_CONFIG_EXECUTABLE ${ZODAVEZO_MINGW_TRIPLET}-pkg-config CACHE FILEPATH "pkg-config for mingw")
set(ENV{PKG_CONFIG_LIBDIR} "${ZODAVEZO_DEPS_PREFIX}/lib/pkgconfig:${ZODAVEZO_MINGW_SYSROOT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Fully static executables: no libgcc, libstdc++, winpthread or zlib DLL to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
# Makes find_library prefer libz.a to libz.dll.a (see the file for why it
# cannot be set here).
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-static-rules.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
