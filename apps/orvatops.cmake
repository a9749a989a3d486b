# ORVAtoPS: ORVA metafile to PostScript. Builds from the metafile records alone: without the
# window or PNG code, and without the work model.
zuben_program(orvatops SOURCES ${CMAKE_SOURCE_DIR}/apps/orvatops.cpp LIBS zuben_topostscript)
zuben_never_links(orvatops zuben_platform zuben_viewer zuben_model SDL2::SDL2 PNG::PNG)
