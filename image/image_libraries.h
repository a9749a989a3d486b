// libtiff and libjpeg, opened when the first TIFF or JPEG is read or written instead of linked
// (image_libraries.cpp): zuben-batch's commands without gel photos start without them and the
// libraries they bring. The readers and writers ask first, so that a missing library is their
// Problem, never the end of the program.
#pragma once

#include "platform/problem.h"

// Opens libtiff once for the run; a Problem names the library and the loader's reason.
Problem OpenTiffLibrary();
// The same for libjpeg.
Problem OpenJpegLibrary();
