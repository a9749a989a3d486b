# ZUBEN: the interactive restriction-mapping program.
zuben_program(zuben SOURCES ${CMAKE_SOURCE_DIR}/apps/zuben.cpp
              LIBS zuben_editor zuben_toolkit zuben_mapping zuben_output zuben_model
                   zuben_metafile zuben_platform)
