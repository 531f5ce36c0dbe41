# village_library(NAME DIR [DEPS ...] [EXCLUDE sub|file ...]): a static library of every .cpp under
# src/DIR but the subfolders and files (regular expressions) excluded.
# A folder with no sources yet gives an interface library, so dependents link either way.
function(village_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/src/${dir}/${ex}(/|$)")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_definitions(${name} PRIVATE VILLAGE_DATA_DIR="${VILLAGE_DATA_DIR}")
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# village_tests(DIR LIBS ... [EXCLUDE subdir ...] [SKIP Suite.Case ...]): one test program per
# folder of tests/, cases found by CTest. SKIP (browser build only) names cases left out of the run.
function(village_tests dir)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE;SKIP" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/tests/${dir}/${ex}(/|$)")
  endforeach()
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" target "test_${dir}")
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    VILLAGE_DATA_DIR="${VILLAGE_DATA_DIR}"
    VILLAGE_BIN_DIR="${CMAKE_BINARY_DIR}/src/app")
  if(VILLAGE_WEB)
    # One node run a program: starting node and the wasm for each case would cost minutes.
    target_link_options(${target} PRIVATE ${VILLAGE_WEB_NODE_LINK})
    set(filter)
    if(ARG_SKIP)
      list(JOIN ARG_SKIP ":" skipped)
      set(filter "--gtest_filter=-${skipped}")
    endif()
    # CMAKE_CROSSCOMPILING_EMULATOR (the node on PATH) runs it.
    add_test(NAME ${target} COMMAND ${target} ${filter})
    set_tests_properties(${target} PROPERTIES TIMEOUT 600)
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
