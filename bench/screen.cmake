# The main screen: a full redraw of a full work, and one pointer move of a cut drag.
zuben_benchmark(screen_bench SOURCES ${CMAKE_SOURCE_DIR}/bench/screen_bench.cpp
                LIBS zuben_editor zuben_toolkit zuben_mapping zuben_output zuben_model
                     zuben_metafile zuben_platform)
