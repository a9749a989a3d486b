# The test program of the display layer and the tests that run it as a process.
add_executable(display_probe ${CMAKE_CURRENT_SOURCE_DIR}/display_probe.cpp)
target_link_libraries(display_probe PRIVATE zuben_platform)
foreach(test platform_script_process_test platform_display_xvfb_test)
  if(TARGET ${test})
    target_compile_definitions(${test} PRIVATE DISPLAY_PROBE="$<TARGET_FILE:display_probe>")
    add_dependencies(${test} display_probe)
  endif()
endforeach()
