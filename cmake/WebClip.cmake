# The page's clip maker: the runner itself (sim/main.cpp, the same code as
# zodavezo-sim --tape T --webp OUT --from S), linked a second time to run in
# a Web Worker with its files in memory. It lives in the site's clip/ folder
# beside the worker that drives it (web/clip/clip_worker.js), and the page
# fetches it only when a clip is asked for, so the game's first load stays
# as it is.

if(NOT ZODAVEZO_WEBP_FOUND)
  message(STATUS "libwebp not found: the site is built without its clip maker")
  return()
endif()

set(zodavezo_clip_dir ${zodavezo_site_dir}/clip)
add_executable(zodavezo-clip ${PROJECT_SOURCE_DIR}/src/sim/main.cpp)
target_link_libraries(zodavezo-clip PRIVATE zodavezo_sim)
# A factory (ZodavezoClip) that the worker calls once per run of main: each
# run gets a fresh instance, since main ends the runtime it ran in.
target_link_options(zodavezo-clip PRIVATE -sENVIRONMENT=worker -sMODULARIZE=1
                    -sEXPORT_NAME=ZodavezoClip -sINVOKE_RUN=0
                    -sEXPORTED_RUNTIME_METHODS=FS,callMain)
set_target_properties(zodavezo-clip PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${zodavezo_clip_dir})

set(clip_worker ${zodavezo_clip_dir}/clip_worker.js)
configure_file(${zodavezo_web_dir}/clip/clip_worker.js ${clip_worker} COPYONLY)
add_custom_target(zodavezo-clip-site ALL DEPENDS zodavezo-clip ${clip_worker})
