# Raster hardcopy: DumpScreen's bytes for every printer kind, 640 x 480 and 1024 x 768.
zuben_benchmark(hardcopy_bench SOURCES ${CMAKE_SOURCE_DIR}/bench/hardcopy_bench.cpp
                LIBS zuben_output zuben_model zuben_platform)
