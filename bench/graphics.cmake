# Drawing speed of the graphics layer: a full ZUBEN-like screen, and screen-rectangle saves.
zuben_benchmark(graphics_bench SOURCES ${CMAKE_SOURCE_DIR}/bench/graphics_bench.cpp
                LIBS zuben_platform)
