# ORVAtoPS: ORVA metafile to PostScript. Builds without the window or PNG code.
zuben_program(orvatops SOURCES ${CMAKE_SOURCE_DIR}/apps/orvatops.cpp LIBS zuben_topostscript)
zuben_never_links(orvatops zuben_platform zuben_viewer SDL2::SDL2 PNG::PNG)
