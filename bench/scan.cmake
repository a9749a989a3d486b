# Showing a scanned gel: a screen-sized TIF and a 20000 x 20000 one, against reading the file.
zuben_benchmark(bench_scan SOURCES ${CMAKE_SOURCE_DIR}/bench/scan_show_tif.cpp
                LIBS zuben_scan zuben_model zuben_platform)
