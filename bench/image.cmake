# Gel photos: accuracy on synthetic gels with known truth, and the speed and heap of a
# 2048 x 1536 16-bit photo.
zuben_benchmark(gel_photo_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/gel_photo_bench.cpp LIBS zuben_image)
