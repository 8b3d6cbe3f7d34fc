# The browser's face: the game's face cut down to the characters the game
# prints (its string literals in src/draw and src/run, headers too: the
# menu's entries are named in one), which takes the face
# from about 210 KB gzipped to under 10 KB. The cut keeps the glyphs'
# outlines, hinting and metrics as they are, so the text draws the same
# pixels. Redone whenever those sources change.

set(zodavezo_full_face /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf)
file(GLOB zodavezo_printing_sources ${PROJECT_SOURCE_DIR}/src/draw/*.cpp
     ${PROJECT_SOURCE_DIR}/src/draw/*.h ${PROJECT_SOURCE_DIR}/src/run/*.cpp
     ${PROJECT_SOURCE_DIR}/src/run/*.h)
set(zodavezo_web_face ${PROJECT_BINARY_DIR}/face/LiberationSans-Regular-printed.ttf)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/face)
execute_process(
  COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/web/cut_face.py ${zodavezo_full_face}
          ${zodavezo_web_face} ${zodavezo_printing_sources}
  COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zodavezo_full_face}
             ${zodavezo_printing_sources} ${PROJECT_SOURCE_DIR}/web/cut_face.py)
set(default_embedded_face ${zodavezo_web_face})
