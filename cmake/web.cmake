# The browser build, configured with emcmake: the page (failsafe.html with its .js,
# .wasm and .data), the same page in one file that opens from disk
# (failsafe-single.html), a page built without data that shows the start-up
# failure (nodata/failsafe.html), and the headless runner for Node
# (failsafe-replay.js). No SDL, libpng, GoogleTest or data generator: emscripten's
# own builds of those download themselves, and the runner writes its PNGs itself.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(FAILSAFE_WEB_PAGE ${CMAKE_SOURCE_DIR}/web/failsafe.html)
set(FAILSAFE_WEB_LINK_OPTIONS -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1)

add_library(failsafe_web OBJECT ${FAILSAFE_WEB_SOURCES})
# The page's settings are read by the settings table, as the desktop's file is.
target_link_libraries(failsafe_web PUBLIC failsafe_shell failsafe_config)

# failsafe_web_page(TARGET FOLDER [link options...]): FOLDER/failsafe.js and the page.
function(failsafe_web_page target folder)
  add_executable(${target} $<TARGET_OBJECTS:failsafe_web>)
  target_link_libraries(${target} PRIVATE failsafe_web)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME failsafe SUFFIX .js
                                             RUNTIME_OUTPUT_DIRECTORY ${folder})
  target_link_options(${target} PRIVATE ${FAILSAFE_WEB_LINK_OPTIONS} ${ARGN})
  add_custom_command(OUTPUT ${folder}/failsafe.html
    COMMAND ${CMAKE_COMMAND} -E copy ${FAILSAFE_WEB_PAGE} ${folder}/failsafe.html
    DEPENDS ${FAILSAFE_WEB_PAGE})
  add_custom_target(${target}-page ALL DEPENDS ${folder}/failsafe.html)
endfunction()

set(FAILSAFE_WEB_DATA ${CMAKE_SOURCE_DIR}/data@/data)
failsafe_web_page(failsafe ${CMAKE_BINARY_DIR} --preload-file ${FAILSAFE_WEB_DATA})
# The data is packed at link time: a changed data file must link the page again, or
# the page (and the service worker's version) would keep the old data.
file(GLOB_RECURSE FAILSAFE_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET failsafe APPEND PROPERTY LINK_DEPENDS ${FAILSAFE_DATA_FILES})
failsafe_web_page(failsafe-nodata ${CMAKE_BINARY_DIR}/nodata)

# What makes the served page installable and playable offline: the manifest, the
# icons it names and the service worker, whose version is a hash of every file it
# keeps. The single-file page, opened from disk, uses none of them.
set(FAILSAFE_WEB_MANIFEST ${CMAKE_SOURCE_DIR}/web/failsafe.webmanifest)
set(FAILSAFE_WEB_WORKER ${CMAKE_SOURCE_DIR}/web/failsafe-sw.js)
set(FAILSAFE_ICON_SIZES 32 48 64 128 256)
set(FAILSAFE_WEB_ICONS "")
foreach(size IN LISTS FAILSAFE_ICON_SIZES)
  list(APPEND FAILSAFE_WEB_ICONS ${CMAKE_BINARY_DIR}/icons/failsafe-${size}.png)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icons/failsafe-${size}.png
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/icons/failsafe-${size}.png
            ${CMAKE_BINARY_DIR}/icons/failsafe-${size}.png
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/icons/failsafe-${size}.png)
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/failsafe.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${FAILSAFE_WEB_MANIFEST} ${CMAKE_BINARY_DIR}/failsafe.webmanifest
  DEPENDS ${FAILSAFE_WEB_MANIFEST})
set(FAILSAFE_CACHED_FILES ${CMAKE_BINARY_DIR}/failsafe.html ${CMAKE_BINARY_DIR}/failsafe.js
    ${CMAKE_BINARY_DIR}/failsafe.wasm ${CMAKE_BINARY_DIR}/failsafe.data ${CMAKE_BINARY_DIR}/failsafe.webmanifest
    ${FAILSAFE_WEB_ICONS})
# Joined with | rather than ;, which a list in a command would be split at.
string(REPLACE ";" "|" FAILSAFE_CACHED_LIST "${FAILSAFE_CACHED_FILES}")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/failsafe-sw.js
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${FAILSAFE_WEB_WORKER} -DOUT=${CMAKE_BINARY_DIR}/failsafe-sw.js
          "-DFILES=${FAILSAFE_CACHED_LIST}" -P ${CMAKE_SOURCE_DIR}/cmake/service_worker.cmake
  DEPENDS failsafe failsafe-page ${FAILSAFE_WEB_PAGE} ${CMAKE_BINARY_DIR}/failsafe.webmanifest ${FAILSAFE_WEB_ICONS}
          ${FAILSAFE_DATA_FILES} ${FAILSAFE_WEB_WORKER}
          ${CMAKE_SOURCE_DIR}/cmake/service_worker.cmake
  COMMENT "Writing failsafe-sw.js"
  VERBATIM)
add_custom_target(failsafe-offline ALL DEPENDS ${CMAKE_BINARY_DIR}/failsafe-sw.js)

# The single file: wasm and data inside the script, the script inside the page, so
# that a file:// page needs no second request, which browsers refuse there.
add_executable(failsafe-single-script $<TARGET_OBJECTS:failsafe_web>)
target_link_libraries(failsafe-single-script PRIVATE failsafe_web)
set_target_properties(failsafe-single-script PROPERTIES OUTPUT_NAME failsafe-single SUFFIX .js
                                                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/single)
target_link_options(failsafe-single-script PRIVATE ${FAILSAFE_WEB_LINK_OPTIONS} -sSINGLE_FILE=1
                    --embed-file ${FAILSAFE_WEB_DATA})
set_property(TARGET failsafe-single-script APPEND PROPERTY LINK_DEPENDS ${FAILSAFE_DATA_FILES})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/failsafe-single.html
  COMMAND ${CMAKE_COMMAND} -DPAGE=${FAILSAFE_WEB_PAGE} -DSCRIPT=${CMAKE_BINARY_DIR}/single/failsafe-single.js
          -DOUT=${CMAKE_BINARY_DIR}/failsafe-single.html -P ${CMAKE_SOURCE_DIR}/cmake/inline_script.cmake
  DEPENDS failsafe-single-script ${FAILSAFE_WEB_PAGE} ${CMAKE_SOURCE_DIR}/cmake/inline_script.cmake
  COMMENT "Writing failsafe-single.html")
add_custom_target(failsafe-single ALL DEPENDS ${CMAKE_BINARY_DIR}/failsafe-single.html)

# The headless runner under Node, on the real file system, for comparing its state
# lines and screenshots with the native runner's. Compiled synchronously: Node 20's
# fetch cannot read the .wasm from a file path, which the asynchronous start tries.
add_library(failsafe_png STATIC src/png/png_writer_stored.cpp)
target_include_directories(failsafe_png PUBLIC src)
add_library(failsafe_replay_lib STATIC ${FAILSAFE_REPLAY_SOURCES})
target_link_libraries(failsafe_replay_lib PUBLIC failsafe_demo failsafe_png)
target_include_directories(failsafe_replay_lib PUBLIC tools)
add_executable(failsafe-replay tools/replay/main.cpp)
target_link_libraries(failsafe-replay PRIVATE failsafe_replay_lib)
target_link_options(failsafe-replay PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
                    -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
