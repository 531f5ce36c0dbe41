# The browser build (emcmake, Emscripten): the libraries come from tools/web/build-deps.sh, whose
# prefix is VILLAGE_WEB_DEPS. ENet, libcurl, the room server and the benchmarks stay out; the
# unit tests are built to run under node.
if(NOT VILLAGE_WEB_DEPS)
  message(FATAL_ERROR "VILLAGE_WEB_DEPS: set it to the prefix printed by tools/web/build-deps.sh")
endif()
list(PREPEND CMAKE_PREFIX_PATH "${VILLAGE_WEB_DEPS}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${VILLAGE_WEB_DEPS}")
set(VILLAGE_WEB ON)

# Exceptions on, so a malformed data file is logged and skipped as in the native game.
add_compile_options(-fexceptions)
# Emscripten's libc++ has coroutines only under std::experimental, which its clang calls deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576)

find_package(Threads REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(box2d CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
# SDL2_image decodes PNG and JPEG with its built-in stb_image here, yet its config still asks for
# libpng and libjpeg; empty stand-ins answer that.
foreach(lib JPEG::JPEG PNG::PNG)
  if(NOT TARGET ${lib})
    add_library(${lib} INTERFACE IMPORTED)
  endif()
endforeach()
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(GTest CONFIG REQUIRED)
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  IMPORTED_LOCATION "${VILLAGE_WEB_DEPS}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${VILLAGE_WEB_DEPS}/include")
# Static builds name their targets NAME-static; the game links the plain names.
foreach(lib SDL2::SDL2 SDL2_ttf::SDL2_ttf SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer)
  if(NOT TARGET ${lib} AND TARGET ${lib}-static)
    add_library(${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib} INTERFACE ${lib}-static)
  endif()
endforeach()

# Node loads the test programs' wasm synchronously (its fetch cannot read a local .wasm).
set(VILLAGE_WEB_NODE_LINK -sWASM_ASYNC_COMPILATION=0 -sNODERAWFS=1 -sEXIT_RUNTIME=1)
