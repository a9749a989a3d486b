# ORVAVIEW: shows an ORVA metafile on the screen.
zuben_program(orvaview SOURCES ${CMAKE_SOURCE_DIR}/apps/orvaview.cpp LIBS zuben_viewer)
