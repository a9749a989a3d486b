// Raster hardcopy of the screen: the table of seven printers and the dot-graphics they get,
// read from the screen with one GetPixel per pixel.
//
// Formats (n, b and the counts are bytes; ESC is 27):
//   EPSON portrait:  init, set-up, then per pass of 8 (8 pins) / 24 (24 pins) / 12 (24 pins,
//     magnified) screen rows: graphics command, n mod 256, n div 256, n columns of 1 or 3
//     bytes (top byte first, bit 128 the topmost dot; every byte as it is, 26 too), line end.
//     n = screen columns x x magnification. The end string is not sent.
//   EPSON landscape: the same over screen columns; printed column j is screen row y2 - j, so
//     the page shows the screen turned 90 degrees clockwise.
//   HP portrait:     init, set-up, then per screen row (and two blank rows more), repeated
//     y magnification times: graphics command, the decimal count, "W", the row's bytes (bit 128
//     the leftmost dot); then the end string.
//   HP landscape:    the same with each raster row one screen column read from the bottom up.
#pragma once

#include <string>

#include "model/capacities.h"
#include "model/configuration.h"
#include "platform/problem.h"

inline constexpr int PrinterKindEpson = 0; // column graphics, 8 or 24 pins
inline constexpr int PrinterKindHp = 1;    // PCL raster graphics

struct PrinterDefinition {
    int kind = PrinterKindEpson;
    int xMagnification = 1; // dots per screen pixel along the print head's travel
    int yMagnification = 1; // dots per screen pixel the other way
    bool landscape = false;
    int dotsPerLine = 0; // descriptive only
    int pins = 8;        // 8 or 24; 0 for HP
    std::string init, setUp, end, graphicsCommand, lineEnd;
};

struct PrinterTableType {
    std::string names[PrinterTypeCount + 1];                   // 1..7
    PrinterDefinition definitions[PrinterTypeCount + 1] = {}; // 1..7
};

// The part of the screen to print and the colours left as paper.
struct PrintArea {
    int x1 = 0, x2 = 0;
    int y2 = 0, y1 = 0;
    int paperColourCount = 0;                    // entries used in paperColours
    int paperColours[MaxPaperColours + 1] = {}; // 1..count; a negative entry matches nothing
};

// The names and the seven definitions, fixed.
const PrinterTableType& PrinterTable();
// A copy of printer number 1..7; another number gives 1.
PrinterDefinition GetPrinterDefinition(int number);
// The whole screen with the single paper colour 0.
PrintArea WholeScreenArea();
// False outside the area; otherwise true unless the pixel's colour is a paper colour.
bool DotIsPrinted(int x, int y, const PrintArea& area);

// The bytes the printer gets for the area (coordinates of the whole screen, whatever the
// current viewport), appended to bytes.
void RasterBytes(const PrinterDefinition& definition, const PrintArea& area, std::string& bytes);

// Prints the area: the output name "1" or "2" sends the bytes raw to the print queue named by
// ZUBEN_LPT1 or ZUBEN_LPT2 (the default queue when unset); any other name is a file, written
// whole or not at all (a device or pipe of that name is written straight). CannotWrite, with
// why for the user, when the queue refused the job ("the print queue did not take the hardcopy
// (...)") or the file could not be written ("NAME could not be written: ...").
Problem DumpScreen(const PrinterDefinition& definition, const PrintArea& area,
                   const std::string& outputName);
