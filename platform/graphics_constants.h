// Numeric constants of the graphics interface: drivers, results, styles, fonts, justification.
// These values bind wherever they appear in calls, metafiles and configuration files.
#pragma once

namespace gfx {

// Drivers and modes.
inline constexpr int DETECT = 0;
inline constexpr int CGA = 1;
inline constexpr int MCGA = 2;
inline constexpr int EGA = 3;
inline constexpr int EGA64 = 4;
inline constexpr int EGAMONO = 5;
inline constexpr int IBM8514 = 6;
inline constexpr int HERCMONO = 7;
inline constexpr int ATT400 = 8;
inline constexpr int VGA = 9;
inline constexpr int PC3270 = 10;
inline constexpr int VGALO = 0; // 640 x 200, 16 colours, 4 pages
inline constexpr int VGAMED = 1; // 640 x 350, 16 colours, 2 pages
inline constexpr int VGAHI = 2;  // 640 x 480, 16 colours, 1 page

// Results of GraphResult.
inline constexpr int grOk = 0;
inline constexpr int grNoInitGraph = -1;
inline constexpr int grNotDetected = -2;
inline constexpr int grFileNotFound = -3;
inline constexpr int grInvalidDriver = -4;
inline constexpr int grNoLoadMem = -5;
inline constexpr int grNoScanMem = -6;
inline constexpr int grNoFloodMem = -7;
inline constexpr int grFontNotFound = -8;
inline constexpr int grNoFontMem = -9;
inline constexpr int grInvalidMode = -10;
inline constexpr int grError = -11;
inline constexpr int grIOerror = -12;
inline constexpr int grInvalidFont = -13;
inline constexpr int grInvalidFontNum = -14;
inline constexpr int GROK = grOk;
inline constexpr int GRERROR = grError;

// Colours of the default 16-colour palette.
inline constexpr int BLACK = 0, BLUE = 1, GREEN = 2, CYAN = 3, RED = 4, MAGENTA = 5, BROWN = 6,
                     LIGHTGRAY = 7, DARKGRAY = 8, LIGHTBLUE = 9, LIGHTGREEN = 10, LIGHTCYAN = 11,
                     LIGHTRED = 12, LIGHTMAGENTA = 13, YELLOW = 14, WHITE = 15;
inline constexpr int MAXCOLORS = 15; // highest entry number of a palette

// Line styles and thickness.
inline constexpr int SOLIDLN = 0, DOTTEDLN = 1, CENTERLN = 2, DASHEDLN = 3, USERBITLN = 4;
inline constexpr int NORMWIDTH = 1, THICKWIDTH = 3;

// Fill styles.
inline constexpr int EMPTYFILL = 0, SOLIDFILL = 1, LINEFILL = 2, LTSLASHFILL = 3, SLASHFILL = 4,
                     BKSLASHFILL = 5, LTBKSLASHFILL = 6, HATCHFILL = 7, XHATCHFILL = 8,
                     INTERLEAVEFILL = 9, WIDEDOTFILL = 10, CLOSEDOTFILL = 11, USERFILL = 12;

// Fonts, text direction and justification.
inline constexpr int DEFAULTFONT = 0, TRIPLEXFONT = 1, SMALLFONT = 2, SANSSERIFFONT = 3,
                     GOTHICFONT = 4;
inline constexpr int HORIZDIR = 0, VERTDIR = 1;
inline constexpr int LEFTTEXT = 0, CENTERTEXT = 1, RIGHTTEXT = 2;
inline constexpr int BOTTOMTEXT = 0, TOPTEXT = 2;
inline constexpr int USERCHARSIZE = 0;

// Write modes and put operations.
inline constexpr int COPYPUT = 0, NORMALPUT = 0, XORPUT = 1, ORPUT = 2, ANDPUT = 3, NOTPUT = 4;

} // namespace gfx
