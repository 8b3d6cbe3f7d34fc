# The Windows game: its icon, version information and manifest compiled into
# zodavezo.exe, then the installer and the portable zip
# (cmake/WindowsPackage.cmake).
#
# The icon is drawn at build time by the game's own DrawIcon, as on Linux;
# the drawing program is a Windows program, so CMake runs it through the
# cross-compiling emulator (Wine).

set(zodavezo_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(zodavezo_windows_dir ${PROJECT_BINARY_DIR}/windows)
set(zodavezo_ico_sizes 16 24 32 48 64 256)

add_executable(zodavezo-icon ${zodavezo_packaging_dir}/zodavezo_icon.cpp)
target_link_libraries(zodavezo-icon PRIVATE zodavezo_draw zodavezo_text zodavezo_png PkgConfig::LIBPNG)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(icon_pngs)
foreach(size ${zodavezo_ico_sizes})
  set(png ${zodavezo_windows_dir}/icon-${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zodavezo_windows_dir}
    COMMAND zodavezo-icon ${size} ${png}
    DEPENDS zodavezo-icon
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND icon_pngs ${png})
endforeach()
set(ZODAVEZO_ICO ${zodavezo_windows_dir}/zodavezo.ico)
add_custom_command(
  OUTPUT ${ZODAVEZO_ICO}
  COMMAND Python3::Interpreter ${zodavezo_packaging_dir}/windows/make_ico.py ${ZODAVEZO_ICO}
          ${icon_pngs}
  DEPENDS ${icon_pngs} ${zodavezo_packaging_dir}/windows/make_ico.py
  COMMENT "Packing zodavezo.ico"
  VERBATIM)

# The game's target lives in another folder, which cannot see this
# folder's custom commands: a target of its own carries the dependency.
add_custom_target(zodavezo-ico DEPENDS ${ZODAVEZO_ICO})
add_dependencies(zodavezo zodavezo-ico)

set(ZODAVEZO_MANIFEST ${zodavezo_packaging_dir}/windows/zodavezo.manifest)
configure_file(${zodavezo_packaging_dir}/windows/zodavezo.rc.in ${zodavezo_windows_dir}/zodavezo.rc
               @ONLY)
target_sources(zodavezo PRIVATE ${zodavezo_windows_dir}/zodavezo.rc)
set_source_files_properties(${zodavezo_windows_dir}/zodavezo.rc PROPERTIES
                            OBJECT_DEPENDS "${ZODAVEZO_ICO};${ZODAVEZO_MANIFEST}")

# The linker stamps a PE file with the time of the link unless told not to:
# two builds of one commit must give the same bytes.
target_link_options(zodavezo PRIVATE LINKER:--no-insert-timestamp)

# The notices of what zodavezo.exe links (scripts/deps/libraries.txt), with
# the versions built, for the installer and the zip.
set(ZODAVEZO_THIRD_PARTY ${zodavezo_windows_dir}/THIRD-PARTY.txt)
add_custom_command(
  OUTPUT ${ZODAVEZO_THIRD_PARTY}
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/deps/third-party.sh windows ${ZODAVEZO_THIRD_PARTY}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/deps/third-party.sh ${PROJECT_SOURCE_DIR}/scripts/deps/lib.sh
          ${PROJECT_SOURCE_DIR}/scripts/deps/libraries.txt
  COMMENT "Writing THIRD-PARTY.txt"
  VERBATIM)
add_custom_target(zodavezo-third-party ALL DEPENDS ${ZODAVEZO_THIRD_PARTY})

include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake OPTIONAL)
