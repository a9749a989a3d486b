# ORVAtoPS: ORVA metafile to PostScript.
zuben_program(orvatops SOURCES ${CMAKE_SOURCE_DIR}/apps/orvatops.cpp
              LIBS zuben_topostscript zuben_metafile)
