# The Windows installer (NSIS, 64-bit Unicode) and the portable zip, both
# from the same install tree:
#
#   zodavezo.exe                   the game (its font compiled in)
#   README.txt                     version, keys and licences, for the zip's reader
#   LICENSE.txt                    the game's licence
#   LICENSE-LiberationSans.txt     the font's licence (SIL OFL 1.1)
#   THIRD-PARTY.txt                the libraries linked in, their versions and licences
#   CHANGELOG.txt                  what each version brought
#
#   cpack -G NSIS64   (installer)  cpack -G ZIP   (portable zip)
#
# The installer puts the game in Program Files with a Start-menu shortcut,
# an entry in the installed-apps list with its version and icon, and an
# uninstaller that removes all of it.

install(TARGETS zodavezo RUNTIME DESTINATION .)
configure_file(${zodavezo_packaging_dir}/windows/README.txt ${zodavezo_windows_dir}/README.txt @ONLY)
install(FILES ${zodavezo_windows_dir}/README.txt ${ZODAVEZO_THIRD_PARTY} DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/docs/CHANGELOG.md DESTINATION . RENAME CHANGELOG.txt)
install(FILES ${zodavezo_packaging_dir}/copyright DESTINATION . RENAME LICENSE.txt)
install(FILES /usr/share/doc/fonts-liberation2/copyright DESTINATION .
        RENAME LICENSE-LiberationSans.txt)

set(CPACK_GENERATOR "NSIS64;ZIP")
set(CPACK_PACKAGE_NAME Zodavezo)
set(CPACK_PACKAGE_VENDOR "The Zodavezo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 2D space shooter with splitting rocks")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Zodavezo)
set(CPACK_PACKAGE_FILE_NAME zodavezo-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_PACKAGE_EXECUTABLES zodavezo Zodavezo)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

set(CPACK_NSIS_PACKAGE_NAME Zodavezo)
# The installer's file properties name the version it installs (so do its
# file name and the installed-apps entry). CPack splits a define's quoted
# words apart: the values hold no space.
string(CONCAT CPACK_NSIS_DEFINES
       "VIProductVersion ${PROJECT_VERSION}.0\n"
       "VIFileVersion ${PROJECT_VERSION}.0\n"
       "VIAddVersionKey /LANG=1033 ProductName Zodavezo\n"
       "VIAddVersionKey /LANG=1033 ProductVersion ${PROJECT_VERSION}\n"
       "VIAddVersionKey /LANG=1033 FileVersion ${PROJECT_VERSION}\n"
       "VIAddVersionKey /LANG=1033 FileDescription Zodavezo")
set(CPACK_NSIS_DISPLAY_NAME Zodavezo)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${ZODAVEZO_ICO})
set(CPACK_NSIS_MUI_UNIICON ${ZODAVEZO_ICO})
set(CPACK_NSIS_INSTALLED_ICON_NAME zodavezo.exe)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# CMake's template with the 64-bit Unicode stub selected.
list(PREPEND CMAKE_MODULE_PATH ${zodavezo_packaging_dir}/windows)
# The staged files' modes and times, which the zip and the installer keep,
# are made the same whatever the umask and the clock of the build.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ReproducibleStage.cmake)
# The zip keeps more of each file than its modification time: it is written
# again from its files alone.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ReproducibleZip.cmake)
set(CPACK_ZODAVEZO_PYTHON ${Python3_EXECUTABLE})
set(CPACK_ZODAVEZO_REWRITE_ZIP ${zodavezo_packaging_dir}/windows/rewrite_zip.py)
include(CPack)
