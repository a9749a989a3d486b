# Benchmarks of the map evaluation: one objective evaluation (fast form, straightforward form,
# the floor of its logarithms) and a full optimisation.
zuben_benchmark(mapping_bench
                SOURCES ${CMAKE_CURRENT_LIST_DIR}/mapping_bench.cpp
                LIBS zuben_mapping zuben_test_maps)
