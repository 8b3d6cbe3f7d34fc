# The Windows installer (NSIS, 64-bit Unicode) and the portable zip, both
# from the same install tree:
#
#   zodavezo.exe                   the game (its font compiled in)
#   README.txt                     keys and licences, for the zip's reader
#   LICENSE.txt                    the game's licence
#   LICENSE-LiberationSans.txt     the font's licence (SIL OFL 1.1)
#
#   cpack -G NSIS64   (installer)  cpack -G ZIP   (portable zip)
#
# The installer puts the game in Program Files with a Start-menu shortcut,
# an entry in the installed-apps list with its version and icon, and an
# uninstaller that removes all of it.

install(TARGETS zodavezo RUNTIME DESTINATION .)
install(FILES ${zodavezo_packaging_dir}/windows/README.txt DESTINATION .)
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
include(CPack)
