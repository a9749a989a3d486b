// The graphics interface: BGI operations under their own names, drawing into an in-memory
// indexed framebuffer. The framebuffer is the truth; a window (platform/display.h) only shows it.
#pragma once

#include <cstdint>

#include "platform/graphics_constants.h"

namespace gfx {

// ---- Records returned by the queries -------------------------------------------------------

struct ViewPortType {
    int left, top, right, bottom; // absolute screen coordinates, inclusive
    bool clip;
};

struct LineSettingsType {
    int linestyle;          // SOLIDLN .. USERBITLN
    unsigned upattern;      // 16-bit user pattern, bit 15 drawn first
    int thickness;          // NORMWIDTH or THICKWIDTH
};

struct FillSettingsType {
    int pattern; // EMPTYFILL .. USERFILL
    int color;
};

struct TextSettingsType {
    int font;      // DEFAULTFONT .. GOTHICFONT
    int direction; // HORIZDIR or VERTDIR
    int charsize;  // 1..10, or USERCHARSIZE after SetUserCharSize
    int horiz;     // LEFTTEXT, CENTERTEXT, RIGHTTEXT
    int vert;      // BOTTOMTEXT, CENTERTEXT, TOPTEXT
};

struct PaletteType {
    int size;                  // entries in use, 16 in a 16-colour mode
    signed char colors[16];    // hardware colour of each entry (EGA 0..63)
};

struct ArcCoordsType {
    int x, y, xstart, ystart, xend, yend;
};

using FillPatternType = unsigned char[8];

// Detection function registered with InstallUserDriver: returns a mode number, or grError.
using DetectFunction = int (*)();

// ---- Drivers and modes served --------------------------------------------------------------
// VGA (9):      mode 0 VGALO 640x200, 4 pages; 1 VGAMED 640x350, 2 pages; 2 VGAHI 640x480,
//               1 page; 16 colours. DETECT without a user driver chooses VGA / VGAHI.
// HERCMONO (7): mode 0 720x348, 2 colours, 2 pages.
// MCGA (2):     mode 4 640x200 and mode 5 640x480, 2 colours (modes 0-3: grInvalidMode).
// User drivers, named to InstallUserDriver ("SVGA256", also "svga256.bgi" or with a path):
//   "SVGA256" (driver SVGA256DRIVER): modes 0 640x400, 1 640x480, 2 800x600, 3 1024x768,
//             256 colours;
//   "SVGA16"  (driver SVGA16DRIVER):  modes 0 800x600, 1 1024x768, 16 colours.
// Their numbers are fixed, so InitGraph takes them even without InstallUserDriver (a viewer
// replaying a recorded driver number). Unknown names: InstallUserDriver returns grFileNotFound,
// and InitGraph(DETECT) fails with grFileNotFound when that name's detect function claims.
inline constexpr int SVGA256DRIVER = 11;
inline constexpr int SVGA16DRIVER = 12;

// ---- Start-up and modes --------------------------------------------------------------------

// Detects (driver DETECT) or takes the given driver and mode, sets up the framebuffer and opens
// the display. On return driver and mode hold what was chosen; GraphResult tells success.
void InitGraph(int& driver, int& mode, const char* driverDirectory);
// Registers a user driver by name ("SVGA256"); returns its driver number or a negative code.
int InstallUserDriver(const char* name, DetectFunction detect);
// Reports the driver and best mode that DETECT would choose.
void DetectGraph(int& driver, int& mode);
// Result of the last operation that can fail, then resets it to grOk.
int GraphResult();
// Text for a GraphResult code.
const char* GraphErrorMsg(int code);
// Leaves graphics mode for text mode (the window is hidden); the pages keep their pixels.
void RestoreCrtMode();
// Enters a mode of the current driver (grInvalidMode if it has none such): every page is
// cleared and all settings return to their defaults, as after InitGraph.
void SetGraphMode(int mode);
int GetGraphMode();
int GetMaxMode();
// Releases the framebuffer and closes the display.
void CloseGraph();
// Resets viewport, colours, palette, styles and position to the defaults of the mode.
void GraphDefaults();

// ---- Queries -------------------------------------------------------------------------------

int GetMaxX();
int GetMaxY();
int GetMaxColor();
int GetColor();
int GetBkColor();
int GetX(); // relative to the viewport
int GetY();
void GetViewSettings(ViewPortType& viewport);
void GetLineSettings(LineSettingsType& line);
void GetFillSettings(FillSettingsType& fill);
void GetFillPattern(FillPatternType pattern);
void GetTextSettings(TextSettingsType& text);
void GetPalette(PaletteType& palette);
void GetDefaultPalette(PaletteType& palette);
int GetPaletteSize();
void GetAspectRatio(int& xasp, int& yasp);
void GetArcCoords(ArcCoordsType& arc);
unsigned GetPixel(int x, int y); // relative to the viewport; 0 outside the screen
int TextWidth(const char* text);  // in the current text style
int TextHeight(const char* text);
// Bytes needed for GetImage of the rectangle (32-bit: large modes need more than 64 KB):
// 16 colours ((x2-x1) div 8 + 1) * 4 * (y2-y1+1) + 6; 2 colours ((x2-x1) div 8 + 1) *
// (y2-y1+1) + 6; 256 colours (x2-x1+1) * (y2-y1+1) + 4. 0 (grError) when it exceeds 32 bits.
unsigned ImageSize(int x1, int y1, int x2, int y2);

// ---- Settings ------------------------------------------------------------------------------
// A bad argument (unknown style, inverted or off-screen viewport, colour out of range) sets
// GraphResult to grError (grInvalidFontNum for a font) and leaves the setting as it was.

void SetViewPort(int x1, int y1, int x2, int y2, bool clip); // moves the position to (0, 0)
void SetColor(int color);
// 2/16 colours: entry 0 shows the default hardware colour of entry `color` (0..15);
// 256 colours: entry 0 takes the default RGB of colour `color`. Drawn pixels keep colour 0.
void SetBkColor(int color);
// Built-in patterns (bit 15 first, restarted by each line): DOTTEDLN 0xCCCC, CENTERLN 0xFC78,
// DASHEDLN 0xF8F8. THICKWIDTH draws three parallel lines, across the line's main direction.
void SetLineStyle(int style, unsigned pattern, int thickness);
void SetFillStyle(int pattern, int color);
void SetFillPattern(const FillPatternType pattern, int color);
void SetTextStyle(int font, int direction, int charsize);
void SetUserCharSize(int multx, int divx, int multy, int divy);
// Horizontal text: its box of TextWidth x TextHeight lies right of (LEFTTEXT), centred on
// (CENTERTEXT) or left of (RIGHTTEXT, ending at x - 1) the point, and below (TOPTEXT), centred
// on or above (BOTTOMTEXT, ending at y - 1) it. Vertical text: the same with the box turned
// (TextHeight wide, TextWidth high).
void SetTextJustify(int horiz, int vert);
// COPYPUT or XORPUT, for every outline (lines, rectangles, polygons, arcs, circles, ellipses
// and the borders of filled shapes); fills, text and PutPixel always copy. In XORPUT one call
// toggles each of its pixels once, so drawing it twice restores the screen.
void SetWriteMode(int mode);
// 2/16 colours: entry colornum shows hardware colour `color` (0..63). 256 colours: colornum
// 0..255 takes the standard RGB of EGA colour `color`.
void SetPalette(int colornum, int color);
void SetAllPalette(const PaletteType& palette);
// 6-bit components, 0..63. 2/16 colours: sets the RGB of hardware colour colornum (0..63);
// 256 colours: of colour number colornum.
void SetRGBPalette(int colornum, int red, int green, int blue);
void SetAspectRatio(int xasp, int yasp);
// Pages: VGALO has 4, VGAMED and HERCMONO 2, all other modes 1. Drawing and GetImage use the
// active page; the display shows the visual page.
void SetActivePage(int page);
void SetVisualPage(int page);

// ---- Drawing (coordinates relative to the viewport) ----------------------------------------
// Everything clips to the viewport when its clip flag is set, and always to the screen.
// Coordinates are clamped to -32768..32767, radii to 0..65535. Fill patterns are anchored to
// screen coordinates; clear pattern bits paint colour 0. Angles are degrees, counter-clockwise
// from 3 o'clock. Only MoveTo, MoveRel, LineTo, LineRel, SetViewPort, ClearViewPort,
// ClearDevice and OutText (horizontal, LEFTTEXT) move the current position.

// Clears the active page to colour 0, resets the viewport to the screen and the position.
void ClearDevice();
void ClearViewPort();
void Line(int x1, int y1, int x2, int y2);
void LineTo(int x, int y);
void LineRel(int dx, int dy);
void MoveTo(int x, int y);
void MoveRel(int dx, int dy);
void Rectangle(int left, int top, int right, int bottom);
void Bar(int left, int top, int right, int bottom);
void Bar3D(int left, int top, int right, int bottom, int depth, bool topflag);
void DrawPoly(int numPoints, const int* points); // points: x1, y1, x2, y2, ... (open line)
void FillPoly(int numPoints, const int* points);
void Arc(int x, int y, int stangle, int endangle, int radius);
void Circle(int x, int y, int radius);
void Ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
void FillEllipse(int x, int y, int xradius, int yradius);
void Sector(int x, int y, int stangle, int endangle, int xradius, int yradius);
void PieSlice(int x, int y, int stangle, int endangle, int radius);
// Fills the 4-connected region around (x, y) not of colour border, inside the clip rectangle,
// with the fill pattern; a seed on the border colour fills nothing. No recursion.
void FloodFill(int x, int y, int border);
void PutPixel(int x, int y, int color);
// Text in the current colour (set pixels only). DEFAULTFONT is the 8 x 8 bitmap font scaled by
// the size (1..10); the stroked fonts scale the same glyphs into cells of their own. Text is
// clipped pixel by pixel: a string crossing the clip edge is drawn in part.
void OutText(const char* text);
void OutTextXY(int x, int y, const char* text);

// ---- Images --------------------------------------------------------------------------------

// Block layout: bytes 0-1 width - 1, bytes 2-3 height - 1 (little-endian), then the rows top
// to bottom. 16 colours: each row 4 bit planes (plane 0 first) of (width + 7) / 8 bytes, bit 7
// leftmost, and 2 unused bytes at the end of the block; 2 colours: one plane per row, 2 unused
// bytes at the end; 256 colours: one byte per pixel. Off-screen pixels read as 0.
// Copies the rectangle into image, which holds at least ImageSize bytes.
void GetImage(int left, int top, int right, int bottom, void* image);
// Puts an image with its top-left corner at (left, top) with one of the put operations
// (COPYPUT, XORPUT, ORPUT, ANDPUT, NOTPUT), clipped like drawing.
void PutImage(int left, int top, const void* image, int op);

// ---- What the display shows ----------------------------------------------------------------

struct FrameView {
    int width = 0, height = 0;
    const std::uint8_t* pixels = nullptr; // width * height colour numbers, row after row
    std::uint32_t rgb[256] = {};          // 0x00RRGGBB of every colour number
};

// True while graphics mode is on (after InitGraph or SetGraphMode, before RestoreCrtMode).
bool InGraphicsMode();
// The visual page and its colours as they stand now.
void GetVisualFrame(FrameView& view);
// Counts every change to the visual page or the colours; the display presents when it moves.
std::uint64_t FrameVersion();

} // namespace gfx
