# The game's libraries, one per layer, each linking only the layers below it:
#
#   failsafe_options   strict numbers and tables of options and settings, for every
#                      program's command line and the settings file
#   failsafe_platform  the Platform contract and what every backend shares (the flip chain)
#   failsafe_world     the level and its rules                     -> platform
#   failsafe_render    the one Renderer: render/, display/, pda/   -> world
#   failsafe_shell     the game object, its frame and modes        -> render, world
#   failsafe_headless  the screenless backend, for tests and tools -> platform
#   failsafe_demo      demos: the script, its recorder and player  -> shell, headless
#
# The desktop game adds the SDL backend (src/sdl) on top, the browser its own (src/web). Included by the main build and by the
# fuzzers' project, so that both compile the very same source lists.
set(FAILSAFE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../src)
cmake_path(NORMAL_PATH FAILSAFE_SOURCE_DIR)

function(failsafe_layer name)
  set(sources)
  foreach(folder ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${FAILSAFE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${FAILSAFE_SOURCE_DIR})
endfunction()

failsafe_layer(failsafe_options options)
failsafe_layer(failsafe_platform platform)
target_link_libraries(failsafe_platform PUBLIC failsafe_options)
# The render pool's threads; the browser's build runs with one thread and makes none.
if(NOT EMSCRIPTEN)
  find_package(Threads REQUIRED)
  target_link_libraries(failsafe_platform PUBLIC Threads::Threads)
endif()
failsafe_layer(failsafe_world world)
target_link_libraries(failsafe_world PUBLIC failsafe_platform)
failsafe_layer(failsafe_render render display pda)
target_link_libraries(failsafe_render PUBLIC failsafe_world)
failsafe_layer(failsafe_shell shell)
target_link_libraries(failsafe_shell PUBLIC failsafe_render failsafe_world)

failsafe_layer(failsafe_headless headless)
target_link_libraries(failsafe_headless PUBLIC failsafe_platform)
failsafe_layer(failsafe_demo demo)
target_link_libraries(failsafe_demo PUBLIC failsafe_shell failsafe_headless failsafe_options)

set(FAILSAFE_LAYERS failsafe_options failsafe_platform failsafe_world failsafe_render failsafe_shell failsafe_headless
                    failsafe_demo)
file(GLOB FAILSAFE_SDL_SOURCES CONFIGURE_DEPENDS ${FAILSAFE_SOURCE_DIR}/sdl/*.cpp)
file(GLOB FAILSAFE_WEB_SOURCES CONFIGURE_DEPENDS ${FAILSAFE_SOURCE_DIR}/web/*.cpp)
