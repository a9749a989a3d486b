// A gel photograph (greyscale or colour, from image/) on the scanned-gel screen: reduced to the
// available area as a TIF image is (the same rows and columns shown), each shown pixel the mean
// of the photo's pixels it stands for, and turned into the scan colour by an ordered dither, so
// that the bands are set pixels in the standard colour however the photo was taken (bright
// bands on dark or dark on bright) and faint bands stay visible.
#pragma once

#include "image/grey_image.h"
#include "scan/tif_display.h"

// Draws the photo with its top-left corner inside the margins, bands in colour standard, then
// the frame in colour border, in the coordinates of the current viewport.
void ShowPhoto(const GreyImage& photo, const ScanLayout& layout, int standard, int border);

// The dither of one shown pixel: true when a pixel of strength v (0 = background, 1 = the
// strongest bands) at screen position (x, y) is set. A 4 x 4 ordered (Bayer) dither of the
// square root of v, which lifts faint bands.
bool DitheredOn(double v, int x, int y);
