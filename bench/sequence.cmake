# Benchmarks of the sequence layer: the sites of every enzyme on a genome against reading it and
# the goals, the memory this takes, and predict and check of a plasmid as zuben-batch runs them.
zuben_benchmark(sequence_bench
                SOURCES ${CMAKE_CURRENT_LIST_DIR}/sequence_bench.cpp
                LIBS zuben_batch zuben_sequence)
target_compile_definitions(sequence_bench PRIVATE ZUBEN_BINARY_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(sequence_bench zuben-batch)
