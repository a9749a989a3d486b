# Replay of a full ZUBEN-sized picture by the viewer, and its recording by the drawing layer.
zuben_benchmark(bench_viewer SOURCES ${CMAKE_SOURCE_DIR}/bench/viewer_replay.cpp
                LIBS zuben_output zuben_viewer)
