# ORVAtoPS on large generated metafiles: throughput and peak memory as the file grows.
zuben_benchmark(bench_topostscript SOURCES ${CMAKE_SOURCE_DIR}/bench/topostscript_convert.cpp
                LIBS zuben_topostscript)
