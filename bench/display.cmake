# Cost of showing a frame: the palette conversion alone, and conversion + texture upload +
# present through SDL (the X server when DISPLAY is set, else SDL's dummy video driver).
zuben_benchmark(bench_display SOURCES ${CMAKE_SOURCE_DIR}/bench/display_present.cpp
                LIBS zuben_platform)
