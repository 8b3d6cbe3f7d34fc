# Loaded through CMAKE_USER_MAKE_RULES_OVERRIDE by mingw-w64-x86_64.cmake.
# CMake's Windows-GNU platform file, read after the toolchain file, makes
# find_library (and pkg_check_modules, which uses it) prefer import libraries
# such as libz.dll.a; an import library given by full path links the DLL even
# under -static. This file is read after the platform file, so it wins.
set(CMAKE_FIND_LIBRARY_SUFFIXES ".a")
