// The graphics interface: BGI operations under their own names, drawing into an in-memory
// indexed framebuffer. The framebuffer is the truth; a window (platform/display.h) only shows it.
#pragma once

#include <cstdint>

#include "metafile/graphics_constants.h"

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
// Leaves graphics mode for text mode (the window is hidden); SetGraphMode re-enters.
void RestoreCrtMode();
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
// Bytes needed for GetImage of the rectangle (32-bit: large modes need more than 64 KB).
unsigned ImageSize(int x1, int y1, int x2, int y2);

// ---- Settings ------------------------------------------------------------------------------

void SetViewPort(int x1, int y1, int x2, int y2, bool clip); // moves the position to (0, 0)
void SetColor(int color);
void SetBkColor(int color);
void SetLineStyle(int style, unsigned pattern, int thickness);
void SetFillStyle(int pattern, int color);
void SetFillPattern(const FillPatternType pattern, int color);
void SetTextStyle(int font, int direction, int charsize);
void SetUserCharSize(int multx, int divx, int multy, int divy);
void SetTextJustify(int horiz, int vert);
void SetWriteMode(int mode); // COPYPUT or XORPUT, for lines
void SetPalette(int colornum, int color);
void SetAllPalette(const PaletteType& palette);
void SetRGBPalette(int colornum, int red, int green, int blue); // 6-bit components, 0..63
void SetAspectRatio(int xasp, int yasp);
void SetActivePage(int page);
void SetVisualPage(int page);

// ---- Drawing (coordinates relative to the viewport) ----------------------------------------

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
void FloodFill(int x, int y, int border);
void PutPixel(int x, int y, int color);
void OutText(const char* text);
void OutTextXY(int x, int y, const char* text);

// ---- Images --------------------------------------------------------------------------------

// Copies the rectangle into image, which holds at least ImageSize bytes.
void GetImage(int left, int top, int right, int bottom, void* image);
// Puts an image with its top-left corner at (left, top) with one of the put operations.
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
