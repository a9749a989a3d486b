# Benchmarks of the map search: exact instances, lambda from its bands, noisy random maps
# beside the optimiser from random starts.
zuben_benchmark(solve_bench
                SOURCES ${CMAKE_CURRENT_LIST_DIR}/solve_bench.cpp
                        ${CMAKE_SOURCE_DIR}/tests/solve/solve_support.cpp
                LIBS zuben_solve zuben_mapping zuben_model zuben_platform)
# What bounds a run of the solve command: its memory per thread count, its time against its limit.
zuben_benchmark(solve_limits_bench
                SOURCES ${CMAKE_CURRENT_LIST_DIR}/solve_limits_bench.cpp
                        ${CMAKE_SOURCE_DIR}/tests/solve/solve_support.cpp
                LIBS zuben_batch zuben_solve zuben_mapping zuben_model zuben_platform)
# The search against the gel model it states: recall, completeness, ranking against the best the
# model allows, calibration, the next digest, exact instances, scale, the bundled examples.
zuben_benchmark(solve_model_bench
                SOURCES ${CMAKE_CURRENT_LIST_DIR}/solve_model_bench.cpp
                        ${CMAKE_SOURCE_DIR}/tests/solve/solve_support.cpp
                LIBS zuben_solve zuben_mapping zuben_model zuben_platform)
