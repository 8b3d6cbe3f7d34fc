# Sharing a run from the page (included by Web.cmake before the service
# worker's lists): the modules that make a run's link and its clip, and the
# clip maker, the runner itself (sim/main.cpp, the same code as
# zodavezo-sim --tape T --webp OUT --from S) linked a second time to run in
# a Web Worker with its files in memory. The page fetches the clip maker
# only when a clip is asked for: its files are on the service worker's
# on-demand list, so the game's first load stays as it is.

# The page imports these only when it offers or opens a run's link.
foreach(file tape_link.js share.js)
  set(copy ${zodavezo_site_dir}/${file})
  configure_file(${zodavezo_web_dir}/${file} ${copy} COPYONLY)
  list(APPEND site_files ${copy})
  list(APPEND zodavezo_site_on_demand ${file})
endforeach()

if(NOT ZODAVEZO_WEBP_FOUND)
  message(STATUS "libwebp not found: the site is built without its clip maker")
  return()
endif()

add_executable(zodavezo-clip ${PROJECT_SOURCE_DIR}/src/sim/main.cpp)
target_link_libraries(zodavezo-clip PRIVATE zodavezo_sim zodavezo_version)
# A factory (ZodavezoClip) that the worker calls once per run of main: each
# run gets a fresh instance, since main ends the runtime it ran in.
target_link_options(zodavezo-clip PRIVATE -sENVIRONMENT=worker -sMODULARIZE=1
                    -sEXPORT_NAME=ZodavezoClip -sINVOKE_RUN=0
                    -sEXPORTED_RUNTIME_METHODS=FS,callMain)
set_target_properties(zodavezo-clip PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

set(copy ${zodavezo_site_dir}/clip_worker.js)
configure_file(${zodavezo_web_dir}/clip_worker.js ${copy} COPYONLY)
list(APPEND site_files ${copy})
list(APPEND zodavezo_site_on_demand clip_worker.js)
foreach(suffix js wasm)
  set(copy ${zodavezo_site_dir}/zodavezo-clip.${suffix})
  add_custom_command(
    OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/zodavezo-clip.${suffix} ${copy}
    DEPENDS zodavezo-clip
    VERBATIM)
  list(APPEND site_files ${copy})
  list(APPEND zodavezo_site_on_demand zodavezo-clip.${suffix})
endforeach()
