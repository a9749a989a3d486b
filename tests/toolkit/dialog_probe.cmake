# The test program of the dialogs in a real window and the test that runs it.
add_executable(dialog_probe ${CMAKE_CURRENT_SOURCE_DIR}/dialog_probe.cpp)
target_link_libraries(dialog_probe PRIVATE zuben_toolkit)
if(TARGET toolkit_dialogs_xvfb_test)
  target_compile_definitions(toolkit_dialogs_xvfb_test
                             PRIVATE DIALOG_PROBE="$<TARGET_FILE:dialog_probe>")
  add_dependencies(toolkit_dialogs_xvfb_test dialog_probe)
endif()
