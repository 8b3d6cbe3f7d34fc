# Installing Zodavezo as a desktop game, and packaging it for Debian and
# Ubuntu with CPack.
#
#   cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DZODAVEZO_PACKAGE=ON
#   cmake --build build-deb && (cd build-deb && cpack -G DEB)
#
# The game goes into <prefix>/games (/usr/games in the package, where
# Debian keeps games), with a desktop menu entry, its icon in the hicolor
# theme, AppStream metadata, a manual page in section 6 and its copyright
# and changelog. The icon files are rendered at build time by zodavezo-icon
# with the game's own DrawIcon, so the menu shows the window's picture.
# zodavezo-sim is a developer tool: only `cmake --install BUILD_DIR
# --component sim` installs it.

include(GNUInstallDirs)

set(ZODAVEZO_INSTALL_GAMESDIR "games" CACHE STRING
    "Where the game's program goes, relative to the install prefix")
option(ZODAVEZO_PACKAGE
       "Harden the game for a distribution package (fortified, stack-protected, PIE, full RELRO)"
       OFF)

set(zodavezo_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(zodavezo_app_id io.github.zodavezo.Zodavezo)
set(zodavezo_icon_sizes 32 48 64 128 256)

# --- Hardening -------------------------------------------------------------
# Debian's build flags, applied to the game and every library linked into it
# (static libraries: an unhardened object would carry plain, unfortified
# calls into the program). The sanitizer builds and the tests do without.
if(ZODAVEZO_PACKAGE)
  foreach(target zodavezo zodavezo_run zodavezo_draw zodavezo_world zodavezo_platform
                 zodavezo_text zodavezo_png zodavezo_sdl)
    target_compile_options(${target} PRIVATE -fstack-protector-strong -fPIE)
    # glibc's checked functions need an optimizing build.
    target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endforeach()
  target_link_options(zodavezo PRIVATE -pie LINKER:-z,relro LINKER:-z,now)
endif()

# --- Files made at build time ----------------------------------------------
add_executable(zodavezo-icon ${zodavezo_packaging_dir}/zodavezo_icon.cpp)
target_link_libraries(zodavezo-icon PRIVATE zodavezo_draw zodavezo_text zodavezo_png)

set(zodavezo_data_dir ${PROJECT_BINARY_DIR}/install-data)
set(zodavezo_data_files)
foreach(size ${zodavezo_icon_sizes})
  set(icon ${zodavezo_data_dir}/icons/${size}x${size}/zodavezo.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zodavezo_data_dir}/icons/${size}x${size}
    COMMAND zodavezo-icon ${size} ${icon}
    DEPENDS zodavezo-icon
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND zodavezo_data_files ${icon})
endforeach()

# The manual page names the version that project() sets.
configure_file(${zodavezo_packaging_dir}/zodavezo.6 ${zodavezo_data_dir}/zodavezo.6 @ONLY)

# Debian wants manual pages and changelogs compressed with gzip -9 and
# without a name or time stamp, so that rebuilding gives the same bytes.
foreach(page ${zodavezo_data_dir}/zodavezo.6 ${zodavezo_packaging_dir}/changelog)
  get_filename_component(source ${page} NAME)
  set(compressed ${zodavezo_data_dir}/${source}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zodavezo_data_dir}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${page} ${compressed}
    DEPENDS ${page}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND zodavezo_data_files ${compressed})
endforeach()

add_custom_target(zodavezo-install-data ALL DEPENDS ${zodavezo_data_files})

# --- Install rules ----------------------------------------------------------
install(TARGETS zodavezo RUNTIME DESTINATION ${ZODAVEZO_INSTALL_GAMESDIR})
# A stripped install (cpack, cmake --install --strip) also drops the
# compilers' version notes, as Debian's own stripping does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZODAVEZO_INSTALL_GAMESDIR}/$<TARGET_FILE_NAME:zodavezo>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(TARGETS zodavezo-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT sim EXCLUDE_FROM_ALL)

install(FILES ${zodavezo_packaging_dir}/zodavezo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${zodavezo_packaging_dir}/${zodavezo_app_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${zodavezo_icon_sizes})
  install(FILES ${zodavezo_data_dir}/icons/${size}x${size}/zodavezo.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${zodavezo_data_dir}/zodavezo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${zodavezo_packaging_dir}/copyright ${zodavezo_data_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- The Debian package -----------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zodavezo)
set(CPACK_PACKAGE_VENDOR "The Zodavezo developers")
set(CPACK_PACKAGE_CONTACT
    "The Zodavezo developers <maintainers@users.noreply.c-seed-8f1b0a62.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 2D space shooter with splitting rocks")
# The extended description. CPack indents it and marks the blank line as
# Debian's control format wants. No semicolons: CMake would read them as list
# separators and drop them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Zodavezo is a fast arcade game for one player in a single window. A small\n"
       "triangular ship turns, thrusts and fires at circular rocks that drift across\n"
       "a black field and wrap around its edges. A shot splits a rock into two\n"
       "smaller halves that fly apart. The smallest rocks vanish, and a rock\n"
       "touching the ship ends the run.\n"
       "\n"
       "Thrust burns fuel and every shot costs gun energy. Both refill over time\n"
       "and show as two arc gauges. It is played with the keyboard: the arrow keys\n"
       "steer, Space fires, P pauses and Escape opens the menu.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages come from the program itself (dpkg-shlibdeps); the
# font is opened at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-dejavu-core")
# SDL draws the window's title bar through libdecor on Wayland compositors
# that leave decorations to their clients; without a plugin the window has
# none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The folders CPack makes itself follow the umask: the staged tree gets the
# same modes whatever it is.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ReproducibleStage.cmake)
include(CPack)

# --- The package's own test -------------------------------------------------
# Builds the package in a tree of its own, then checks its contents and
# metadata with dpkg-deb, lintian and the desktop and AppStream validators.
# Labelled slow: it builds the game a second time.
if(ZODAVEZO_TESTS)
  add_test(NAME install.package
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/package_test.sh
                   ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/install-test
                   ${CMAKE_GENERATOR} ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER})
  set_tests_properties(install.package PROPERTIES LABELS "install;slow" TIMEOUT 600)
endif()
