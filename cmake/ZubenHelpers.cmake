# Build helpers shared by every subsystem, test and program.

# zuben_library(NAME DIR [LIBS ...]): a static library of every .cpp in DIR.
# A folder without sources yet makes no library; dependencies that do not exist are left out.
function(zuben_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  zuben_existing(libs ${ARGN})
  target_link_libraries(${name} PUBLIC ${libs})
endfunction()

# zuben_test(NAME SOURCES ... LIBS ...): a GoogleTest binary, each test case one CTest test.
# Tests run in their build folder; ZUBEN_SOURCE_DIR names the source tree for fixtures.
function(zuben_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE ZUBEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             ZUBEN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "ZUBEN_HEADLESS=1" TIMEOUT 300)
endfunction()

# zuben_program(NAME SOURCES ... LIBS ...): a program placed at the top of the build tree.
function(zuben_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# zuben_benchmark(NAME SOURCES ... LIBS ...): a Google Benchmark binary under build/bench/.
function(zuben_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE ZUBEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY ZUBEN_BENCHMARKS ${name})
endfunction()

# zuben_existing(OUT LIBS...): those of LIBS that are targets of this build.
function(zuben_existing out)
  set(found "")
  foreach(lib ${ARGN})
    if(TARGET ${lib})
      list(APPEND found ${lib})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# zuben_test_dir(LIBS ...): one test binary per *_test.cpp of the current folder, each linked
# with those of LIBS that exist. A folder's helpers (*_support.cpp) go into every binary.
function(zuben_test_dir)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  zuben_existing(libs ${T_LIBS})
  get_filename_component(group ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  foreach(source ${tests})
    get_filename_component(base ${source} NAME_WE)
    zuben_test(${group}_${base} SOURCES ${source} ${support} LIBS ${libs})
  endforeach()
endfunction()
