# Build helpers shared by every subsystem, test and program.

# zuben_library(NAME DIR [LIBS ...] [SOURCES files ...] [EXCLUDE files ...]): a static library
# of every .cpp in DIR (or of the SOURCES named, relative to DIR), less those in EXCLUDE. A
# dependency that is not a target is a configure error (a misspelt name, or a library defined
# after whatever links it); so is a library without sources. A folder that does not exist yet
# is simply not added (CMakeLists.txt adds only the folders there are).
function(zuben_library name dir)
  cmake_parse_arguments(L "" "" "SOURCES;EXCLUDE" ${ARGN})
  if(L_SOURCES)
    list(TRANSFORM L_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/${dir}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  endif()
  foreach(excluded ${L_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${dir}/${excluded})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: library '${name}' has no sources in ${dir}")
  endif()
  add_library(${name} STATIC ${sources})
  zuben_existing(libs ${L_UNPARSED_ARGUMENTS} FOR ${name})
  target_link_libraries(${name} PUBLIC ${libs})
endfunction()

# zuben_test(NAME SOURCES ... LIBS ...): a GoogleTest binary, each test case one CTest test.
# Tests run in their build folder; ZUBEN_SOURCE_DIR names the source tree for fixtures. CTest
# lists a binary's test cases when it starts; on a loaded machine, and with the sanitizers, that
# listing can take longer than the 5 s CMake allows by default, and all its tests would be lost.
function(zuben_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  zuben_existing(libs ${T_LIBS} FOR ${name})
  # The shared file helpers of the tests (tests/support/files.h) come with every test.
  if(TARGET zuben_test_files)
    list(APPEND libs zuben_test_files)
  endif()
  target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE ZUBEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             ZUBEN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "ZUBEN_HEADLESS=1" TIMEOUT 300)
endfunction()

# zuben_program(NAME SOURCES ... LIBS ...): a program placed at the top of the build tree.
function(zuben_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  zuben_existing(libs ${P_LIBS} FOR ${name})
  target_link_libraries(${name} PRIVATE ${libs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# zuben_benchmark(NAME SOURCES ... LIBS ...): a Google Benchmark binary under build/bench/.
function(zuben_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  zuben_existing(libs ${B_LIBS} FOR ${name})
  target_link_libraries(${name} PRIVATE ${libs} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE ZUBEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY ZUBEN_BENCHMARKS ${name})
endfunction()

# zuben_existing(OUT LIBS... [FOR NAME]): LIBS, each checked to be a target. A name that is not
# stops the configuration: it would otherwise be passed to the linker as a flag.
function(zuben_existing out)
  cmake_parse_arguments(E "" "FOR" "" ${ARGN})
  set(found "")
  foreach(lib ${E_UNPARSED_ARGUMENTS})
    if(TARGET ${lib})
      list(APPEND found ${lib})
    else()
      if(NOT E_FOR)
        set(E_FOR "${CMAKE_CURRENT_LIST_FILE}")
      endif()
      message(FATAL_ERROR "${E_FOR}: unknown library '${lib}' (misspelt, or not defined yet: "
                          "a library is defined before whatever links it)")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# zuben_test_dir(LIBS ... [TESTS names ...]): one test binary per *_test.cpp of the current
# folder (only those named in TESTS, without ".cpp", when given), each linked with LIBS: the
# library under test, whose declared dependencies come with it. A test already defined by an
# earlier call is left alone, so a folder names its exceptions first and then the rest. A
# folder's helpers (*_support.cpp) go into every binary.
function(zuben_test_dir)
  cmake_parse_arguments(T "" "" "LIBS;TESTS" ${ARGN})
  zuben_existing(libs ${T_LIBS})
  get_filename_component(group ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(T_TESTS)
    list(TRANSFORM T_TESTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE tests)
    list(TRANSFORM tests APPEND .cpp)
  else()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  foreach(source ${tests})
    get_filename_component(base ${source} NAME_WE)
    if(NOT TARGET ${group}_${base})
      zuben_test(${group}_${base} SOURCES ${source} ${support} LIBS ${libs})
    endif()
  endforeach()
endfunction()

# zuben_gcc12_false_restrict(files ...): g++ 12 at -O2/-O3 reports a false -Wrestrict overlap
# inside std::string's copy when a short string is assigned or prepended (GCC bug 105329, also
# filed as 105651; fixed in g++ 13). The warning is silenced for the files named (relative to the
# current folder) and for that compiler only, so -Werror stays on everywhere else.
function(zuben_gcc12_false_restrict)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-restrict)
  endif()
endfunction()

# zuben_never_links(TARGET LIBS ...): stops the configuration when TARGET reaches one of LIBS
# through the libraries it links, however indirectly (a program that must build without them).
function(zuben_never_links target)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(NOT current STREQUAL target AND current IN_LIST ARGN)
      message(FATAL_ERROR "${target} must not link ${current}")
    endif()
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(list links interface)
      if(${list})
        list(APPEND pending ${${list}})
      endif()
    endforeach()
  endwhile()
endfunction()

# zuben_soname(OUT LIBRARIES): the name the loader knows the first of LIBRARIES by (the file
# found at configure time, /usr/lib/.../libtiff.so -> libtiff.so.6; pkg-config lists the
# library's own first), for the libraries the programs open when first needed: the one that goes
# with the headers they were built against.
function(zuben_soname out libraries)
  list(GET libraries 0 library)
  get_filename_component(real "${library}" REALPATH)
  get_filename_component(name "${real}" NAME)
  if(NOT name MATCHES "^(.*\\.so\\.[0-9]+)(\\.[0-9]+)*$")
    message(FATAL_ERROR "${library}: no soname in '${name}'")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
