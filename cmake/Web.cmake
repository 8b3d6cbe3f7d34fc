# The browser build: the runner for node, and the game as a site of static
# files (build-web/site): the page, the game's .js and .wasm with the face
# inside, a web app manifest, a service worker and the icons, drawn at build
# time by the game's own DrawIcon through the icon tool under node.

target_link_options(zodavezo-sim PRIVATE ${ZODAVEZO_NODE_LINK_OPTIONS})

if(NOT ZODAVEZO_SDL)
  return()
endif()

set(zodavezo_web_dir ${PROJECT_SOURCE_DIR}/web)
set(zodavezo_site_dir ${PROJECT_BINARY_DIR}/site)

# Asyncify keeps the game's own loop, `for (;;) RunPass()` with its sleeps:
# the platform's Sleep yields to the browser through emscripten_sleep. Only
# the functions on the way from main to a sleep are instrumented: with
# exceptions on, Asyncify would otherwise take every call that may throw for
# one that may sleep, and the wasm grows by half. SDL's present could sleep
# too (emscripten_sleep(0) after each frame) unless told not to, which the
# game does; it stays on the list in case a hint is ever lost.
set(zodavezo_asyncify_only
    main *Play* zodavezo::Game::* zodavezo::SdlPlatform::* zodavezo::*Presenter::*
    zodavezo::RecordingPlatform::* zodavezo::ReplayingPlatform::*
    SDL_UpdateWindowSurface* Emscripten_UpdateWindowFramebuffer)
list(JOIN zodavezo_asyncify_only "," zodavezo_asyncify_list)
# The page reads a recorded tape and trace out of the game's memory files,
# and holds the game's start until a tape to replay is there (web/game.js).
target_link_options(zodavezo PRIVATE -sASYNCIFY "SHELL:-sASYNCIFY_ONLY=[${zodavezo_asyncify_list}]"
                    -sENVIRONMENT=web
                    -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency)
# The page's tests ask the game where its menu entries lie
# (src/sdl/web_exports.cpp).
target_link_options(zodavezo PRIVATE
                    "SHELL:-sEXPORTED_FUNCTIONS=_main,_zodavezo_menu_entry_center")

# The first load, every byte of it downloaded before the game starts:
# Closure Compiler minifies the glue to two thirds of its gzipped size
# (scripts/build-web.sh installs the release this emcc was made with and
# names it in ZODAVEZO_CLOSURE_COMPILER; without it the glue is only
# minified), and emmalloc is a third of dlmalloc's size, for a game that
# allocates little once started. The glue leaves out what browsers of
# today need not be given: polyfills, a TextDecoder fallback, eval (which
# the page's Content-Security-Policy forbids anyway), errno from JS, the
# deferring of full-screen requests (the page makes its own), and reading
# any setting of Module but those web/game.js gives: a setting the page
# adds to Module must be named in zodavezo_module_settings too. The
# symbol map (zodavezo.js.symbols, kept out of the site) names the wasm's
# functions for bench/web/wasm_parts.py.
set(ZODAVEZO_CLOSURE_COMPILER "" CACHE FILEPATH "Closure Compiler for emcc --closure 1")
set(zodavezo_module_settings
    canvas arguments preRun onRuntimeInitialized print printErr onExit onAbort)
list(JOIN zodavezo_module_settings "," zodavezo_module_settings_list)
target_link_options(zodavezo PRIVATE -sMALLOC=emmalloc --emit-symbol-map
                    -sPOLYFILL=0 -sTEXTDECODER=2 -sDYNAMIC_EXECUTION=0 -sSUPPORT_ERRNO=0
                    -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0
                    "SHELL:-sINCOMING_MODULE_JS_API=[${zodavezo_module_settings_list}]")
if(ZODAVEZO_CLOSURE_COMPILER)
  # Closure renames what the page reads of the file system unless its
  # externs name it (cmake/closure-compiler/page_externs.js).
  set(zodavezo_page_externs ${PROJECT_SOURCE_DIR}/cmake/closure-compiler/page_externs.js)
  target_link_options(zodavezo PRIVATE --closure 1
                      "SHELL:--closure-args=--externs=${zodavezo_page_externs}")
  set_property(TARGET zodavezo APPEND PROPERTY LINK_DEPENDS ${zodavezo_page_externs})
  set_property(TARGET zodavezo PROPERTY CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs
               EM_CLOSURE_COMPILER=${ZODAVEZO_CLOSURE_COMPILER})
else()
  message(STATUS "ZODAVEZO_CLOSURE_COMPILER not set: the game's glue is not run through Closure")
endif()

add_executable(zodavezo-icon ${PROJECT_SOURCE_DIR}/packaging/zodavezo_icon.cpp)
target_link_libraries(zodavezo-icon PRIVATE zodavezo_draw zodavezo_text zodavezo_png PkgConfig::LIBPNG)
target_link_options(zodavezo-icon PRIVATE ${ZODAVEZO_NODE_LINK_OPTIONS})

find_program(ZODAVEZO_NODE NAMES node nodejs REQUIRED)
set(site_files)
foreach(size 32 192 512)
  set(png ${zodavezo_site_dir}/icon-${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zodavezo_site_dir}
    COMMAND ${ZODAVEZO_NODE} $<TARGET_FILE:zodavezo-icon> ${size} ${png}
    DEPENDS zodavezo-icon
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND site_files ${png})
endforeach()
# The app's icons are asked for only when the browser installs the site as
# an app: kept once asked, not part of the first load.
list(APPEND zodavezo_site_on_demand icon-192.png icon-512.png)

# The page and its modules; the page and the manifest carry the version.
set(zodavezo_page_files index.html page.css main.js game.js keys.js layout.js touch.js
                        page_text.js tape_store.js tape_player.js recorder.js earlier_runs.js
                        manifest.webmanifest)
foreach(file ${zodavezo_page_files})
  set(copy ${zodavezo_site_dir}/${file})
  configure_file(${zodavezo_web_dir}/${file} ${copy} @ONLY)
  list(APPEND site_files ${copy})
endforeach()

set(copy ${zodavezo_site_dir}/zodavezo.js)
add_custom_command(
  OUTPUT ${copy}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/zodavezo.js ${copy}
  DEPENDS zodavezo
  VERBATIM)
list(APPEND site_files ${copy})
# The site's wasm is the link's, run once more through binaryen for size
# (-Oz until nothing changes: 1 % less gzipped than emcc's own -O2 pass,
# with the same features); build-web/zodavezo.wasm stays as linked, the
# one its symbol map describes.
find_program(ZODAVEZO_WASM_OPT wasm-opt REQUIRED)
set(copy ${zodavezo_site_dir}/zodavezo.wasm)
add_custom_command(
  OUTPUT ${copy}
  COMMAND ${ZODAVEZO_WASM_OPT} -Oz --converge --enable-mutable-globals --enable-sign-ext
          ${PROJECT_BINARY_DIR}/zodavezo.wasm -o ${copy}
  DEPENDS zodavezo
  VERBATIM)
list(APPEND site_files ${copy})

include(${PROJECT_SOURCE_DIR}/cmake/WebShare.cmake)

# The site's licences: the game's, and the notices of what its programs
# link (the game's and the clip maker's wasm; scripts/deps/libraries.txt),
# with the versions built.
set(third_party ${zodavezo_site_dir}/THIRD-PARTY.txt)
add_custom_command(
  OUTPUT ${third_party}
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/deps/third-party.sh web ${third_party}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/deps/third-party.sh ${PROJECT_SOURCE_DIR}/scripts/deps/lib.sh
          ${PROJECT_SOURCE_DIR}/scripts/deps/libraries.txt
  COMMENT "Writing THIRD-PARTY.txt"
  VERBATIM)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright ${zodavezo_site_dir}/LICENSE.txt COPYONLY)
list(APPEND site_files ${third_party} ${zodavezo_site_dir}/LICENSE.txt)
# Read by people, not by the game: no page fetches them as it loads.
list(APPEND zodavezo_site_on_demand THIRD-PARTY.txt LICENSE.txt)

# The service worker's lists: the files fetched as it installs (every
# file above), and the ones kept only once a page asks for them (append
# their names to zodavezo_site_on_demand before this point, and their
# files to site_files). Its cache name is a hash of them all.
list(APPEND zodavezo_site_installed "./")
foreach(file ${site_files})
  get_filename_component(name ${file} NAME)
  if(NOT name IN_LIST zodavezo_site_on_demand)
    list(APPEND zodavezo_site_installed ${name})
  endif()
endforeach()
list(JOIN zodavezo_site_installed "," installed_names)
list(JOIN zodavezo_site_on_demand "," on_demand_names)
set(worker ${zodavezo_site_dir}/service-worker.js)
add_custom_command(
  OUTPUT ${worker}
  COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${zodavezo_site_dir}
          -DTEMPLATE=${zodavezo_web_dir}/service-worker.js -DOUTPUT=${worker}
          -DINSTALLED=${installed_names} -DON_DEMAND=${on_demand_names}
          -P ${PROJECT_SOURCE_DIR}/cmake/SiteWorker.cmake
  DEPENDS ${site_files} ${zodavezo_web_dir}/service-worker.js
          ${PROJECT_SOURCE_DIR}/cmake/SiteWorker.cmake
  COMMENT "Listing the site's files for its service worker"
  VERBATIM)

add_custom_target(zodavezo-site ALL DEPENDS ${site_files} ${worker})

# The cost of a pass in the browser (bench/web): built with the site so it
# keeps compiling, run only by scripts/bench-web.sh.
set(zodavezo_bench_site_dir ${PROJECT_BINARY_DIR}/bench-site)
add_executable(zodavezo_pass_bench ${PROJECT_SOURCE_DIR}/bench/web/pass_bench.cpp
                                   ${PROJECT_SOURCE_DIR}/bench/typical_frame.cpp
                                   ${PROJECT_SOURCE_DIR}/bench/typical_step.cpp)
target_include_directories(zodavezo_pass_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_link_libraries(zodavezo_pass_bench PRIVATE zodavezo_sdl zodavezo_draw zodavezo_text
                                                  zodavezo_sim)
target_link_options(zodavezo_pass_bench PRIVATE -sENVIRONMENT=web)
set_target_properties(zodavezo_pass_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                     ${zodavezo_bench_site_dir})
configure_file(${PROJECT_SOURCE_DIR}/bench/web/bench.html ${zodavezo_bench_site_dir}/bench.html
               COPYONLY)
