# Pop-ups of the screen toolkit: opening and removing a full-screen-height menu.
zuben_benchmark(bench_toolkit SOURCES ${CMAKE_SOURCE_DIR}/bench/toolkit_window_stack.cpp
                LIBS zuben_toolkit)
