# The optimisation inside ZUBEN (score box, key test, budget) against the batch tool's bare
# driver on the same bundled example: their evaluation rates side by side.
zuben_benchmark(editor_bench
                SOURCES ${CMAKE_CURRENT_LIST_DIR}/evaluate_menu_bench.cpp
                LIBS zuben_editor)
