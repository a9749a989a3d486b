// The scanned-gel screen: its layout on the current graphics mode, and the drawing of a TIF
// image on it, reduced to the available area by dropping rows and columns evenly.
#pragma once

#include <cstdint>

#include "scan/tif_reader.h"

// The whole screen, the margins, and the prompt point where every prompt box is centred.
struct ScanLayout {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // the scan area: (0, 0) to (GetMaxX, GetMaxY)
    int leftMargin = 5, topMargin = 5;
    int bottomMargin = 0; // trunc(0.1 * GetMaxY), the strip of the prompts
    int promptX = 0, promptY = 0;
    int availableWidth = 0, availableHeight = 0; // W and H of the image
};

// The layout for a screen whose largest coordinates are maxX and maxY.
ScanLayout ComputeScanLayout(int maxX, int maxY);
// The layout of the current graphics mode.
ScanLayout CurrentScanLayout();

// The reduction of the scanned-gel screen: the n-th shown (0 = first) of count pixels, rows or
// columns, reduced to room: the first one whose number k (from 1) has k x room > n x count;
// every one when they fit.
inline std::uint64_t ShownPixel(std::uint64_t n, std::uint64_t count, std::uint64_t room) {
    return room >= count ? n + 1 : n * count / room + 1;
}

// Draws the image of an open file with its top-left corner inside the margins, one screen
// pixel per image pixel when it fits and otherwise rows and columns left out evenly and
// independently; set bits in colour standard, then the frame in colour border. Coordinates are
// those of the current viewport. TifDamaged (Invalid) when a row cannot be read.
Problem ShowTifImage(TifFile& file, const ScanLayout& layout, int standard, int border);
