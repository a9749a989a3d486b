// The scanned-gel procedure: the TIF image (or a gel photo, dithered) on a cleared screen, two
// reference lines, the marker bands clicked for the calibration, then the fragments of every
// lane.
#pragma once

#include <string>

#include "model/work.h"

// The whole scanned-gel procedure on a TIF file, or a gel photo (TIFF, PNG, JPEG) shown
// dithered: the fragments picked go into the lanes of work (the Work the user enters, which
// may be one not yet in place). True when it failed, with why in message.
bool ScanGel(Work& work, const std::string& fileName, std::string& message);
// The files the chooser of "scanned TIF-file" lists: bilevel TIF files and gel photos.
inline constexpr const char* ScanGelFiles = "*.tif;*.tiff;*.png;*.jpg;*.jpeg";
