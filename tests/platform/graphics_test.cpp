// Tests of the graphics layer's modes, viewports, lines, bars, images, palettes and pages:
// draw into the framebuffer and compare pixels with what the geometry says.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/graphics_fixture.h"

using namespace gfx;
using gfxtest::At;
using gfxtest::Count;
using gfxtest::Lit;
using gfxtest::Screen;

namespace {

// Copies the visible page at one byte per pixel into a vector the caller owns, so a later drawing
// call cannot change it and two snapshots compare with ==. Call it only in graphics mode:
// GetVisualFrame gives a null pixel pointer when no mode is set.
std::vector<std::uint8_t> Snapshot() {
    FrameView f;
    GetVisualFrame(f);
    return std::vector<std::uint8_t>(f.pixels, f.pixels + f.width * f.height);
}

// Shared by DetectNone and DetectMode2, so a test sets it to 0 just before the call whose
// detection it wants to count.
int detectCalls = 0;
// Returning grError declines the screen, and the search goes on to the next driver or the built-in
// adapter. A value of 0 or more claims the screen and names the mode.
int DetectNone() {
    ++detectCalls;
    return grError;
}
int DetectMode2() {
    ++detectCalls;
    return 2;
}
int DetectMode9() {
    return 9;
}
// Claims the screen only while a test wants it (installed drivers stay for the process).
bool missingClaims = false;
// The mode 2 it offers is never entered, because a driver that was not found makes InitGraph fail
// with grFileNotFound first.
int DetectMissing() {
    return missingClaims ? 2 : grError;
}

} // namespace

// ---- Start-up ------------------------------------------------------------------------------

TEST(GraphicsStartup, DetectChooses640x480With16Colours) {
    // Both variables are passed by reference: DETECT goes in, and the chosen driver and mode come
    // out.
    int driver = DETECT, mode = 0;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(driver, VGA);
    EXPECT_EQ(mode, VGAHI);
    EXPECT_EQ(GetMaxX(), 639);
    EXPECT_EQ(GetMaxY(), 479);
    EXPECT_EQ(GetMaxColor(), 15);
    EXPECT_EQ(GetColor(), 15);
    EXPECT_TRUE(InGraphicsMode());
    int xasp, yasp;
    GetAspectRatio(xasp, yasp);
    EXPECT_EQ(xasp, yasp);
    RestoreCrtMode();
    EXPECT_FALSE(InGraphicsMode());
    // SetGraphMode can bring graphics back without another InitGraph because RestoreCrtMode only
    // leaves the mode; CloseGraph is what ends the session.
    SetGraphMode(VGAHI);
    EXPECT_TRUE(InGraphicsMode());
    CloseGraph();
    EXPECT_FALSE(InGraphicsMode());
}

TEST(GraphicsStartup, ModesOfTheDrivers) {
    struct Case {
        // The maxima are inclusive, so a 640 x 200 mode with 16 colours is listed as 639, 199, 15.
        int driver, mode, maxX, maxY, maxColour;
    } cases[] = {
        {VGA, VGALO, 639, 199, 15},        {VGA, VGAMED, 639, 349, 15},
        {HERCMONO, 0, 719, 347, 1},        {MCGA, 5, 639, 479, 1},
        {SVGA256DRIVER, 0, 639, 399, 255}, {SVGA256DRIVER, 3, 1023, 767, 255},
        {SVGA16DRIVER, 1, 1023, 767, 15},
    };
    for (const Case& c : cases) {
        int driver = c.driver, mode = c.mode;
        InitGraph(driver, mode, "");
        // Stops the test on failure, since the getters below have nothing to report when no mode
        // was set.
        ASSERT_EQ(GraphResult(), grOk) << c.driver << " " << c.mode;
        EXPECT_EQ(GetMaxX(), c.maxX);
        EXPECT_EQ(GetMaxY(), c.maxY);
        EXPECT_EQ(GetMaxColor(), c.maxColour);
        EXPECT_EQ(GetGraphMode(), c.mode);
        CloseGraph();
    }
}

// Three kinds of refusal are told apart: a mode outside the driver's range, a known driver whose
// adapter is not present (CGA), and a number that is no driver at all (99, -4). None of them may
// leave graphics mode on.
TEST(GraphicsStartup, FailuresGiveNegativeResults) {
    struct Case {
        int driver, mode, result;
    } cases[] = {{VGA, 3, grInvalidMode},  {VGA, -1, grInvalidMode}, {HERCMONO, 1, grInvalidMode},
                 {MCGA, 0, grInvalidMode}, {CGA, 0, grNotDetected},  {99, 0, grInvalidDriver},
                 {-4, 0, grInvalidDriver}};
    for (const Case& c : cases) {
        int driver = c.driver, mode = c.mode;
        InitGraph(driver, mode, "");
        EXPECT_EQ(GraphResult(), c.result) << c.driver << " " << c.mode;
        EXPECT_FALSE(InGraphicsMode());
    }
}

// Installed drivers outlive CloseGraph and the test itself, so the steps build on each other and
// the order matters. The end of the test must leave every detect function declining, or later
// DETECT start-ups in the same process would fail or pick another driver.
TEST(GraphicsStartup, UserDriversAndDetection) {
    EXPECT_EQ(InstallUserDriver("NOSUCH", DetectNone), grFileNotFound);
    // Case, directory, extension and trailing spaces are ignored when the name is matched, so all
    // these spellings reach the built-in driver numbers.
    EXPECT_EQ(InstallUserDriver("svga256.bgi", DetectNone), SVGA256DRIVER);
    EXPECT_EQ(InstallUserDriver("C:\\BGI\\SVGA16 ", DetectNone), SVGA16DRIVER);
    // No user detect function claims the screen: the built-in adapter is used.
    detectCalls = 0;
    int driver = DETECT, mode = 0;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(driver, VGA);
    EXPECT_EQ(mode, VGAHI);
    // The three calls come from NOSUCH, SVGA256 and SVGA16: a name that returned grFileNotFound is
    // still registered and still asked.
    EXPECT_EQ(detectCalls, 3);
    // DetectGraph never asks the user drivers.
    detectCalls = 0;
    DetectGraph(driver, mode);
    EXPECT_EQ(detectCalls, 0);
    EXPECT_EQ(driver, VGA);
    // Re-installing a known name replaces its detect function; it now claims mode 2.
    EXPECT_EQ(InstallUserDriver("SVGA256", DetectMode2), SVGA256DRIVER);
    // The earlier calls wrote VGA into driver, so DETECT must be set again or no detection would
    // run.
    driver = DETECT;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(driver, SVGA256DRIVER);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(GetMaxX(), 799);
    EXPECT_EQ(GetMaxColor(), 255);
    CloseGraph();
    // A claimed invalid mode fails; a missing driver that claims the screen fails.
    EXPECT_EQ(InstallUserDriver("SVGA256", DetectMode9), SVGA256DRIVER);
    driver = DETECT;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), grInvalidMode);
    // Withdraws the mode 9 claim; while it stands, every start with DETECT ends in grInvalidMode.
    EXPECT_EQ(InstallUserDriver("SVGA256", DetectNone), SVGA256DRIVER);
    EXPECT_EQ(InstallUserDriver("MISSING", DetectMissing), grFileNotFound);
    missingClaims = true;
    driver = DETECT;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), grFileNotFound);
    missingClaims = false;
}

TEST(GraphicsStartup, CallsBeforeInitGraphDoNoHarm) {
    // An earlier test may have left a mode set or an error pending. CloseGraph ends the mode, and
    // reading GraphResult clears the stored code.
    CloseGraph();
    GraphResult();
    PutPixel(1, 1, 15);
    EXPECT_EQ(GraphResult(), grNoInitGraph);
    Line(0, 0, 100, 100);
    Bar(0, 0, 10, 10);
    OutTextXY(0, 0, "text");
    FloodFill(1, 1, 15);
    SetViewPort(0, 0, 10, 10, true);
    // ImageSize returns 0 without a mode, so the buffer has a fixed size. It would hold a 4 x 4
    // block in any layout: 22 bytes with 16 colours, 20 with 256.
    std::uint8_t block[64];
    GetImage(0, 0, 3, 3, block);
    PutImage(0, 0, block, COPYPUT);
    EXPECT_EQ(GraphResult(), grNoInitGraph);
    EXPECT_EQ(GetPixel(1, 1), 0u);
    EXPECT_EQ(ImageSize(0, 0, 3, 3), 0u);
    FrameView f;
    GetVisualFrame(f);
    EXPECT_EQ(f.pixels, nullptr);
    // The previous read cleared the error, so this one was set by the queries in between. The
    // second read then gives grOk, which shows that reading resets the code.
    EXPECT_EQ(GraphResult(), grNoInitGraph);
    EXPECT_EQ(GraphResult(), grOk);
}

// ---- Viewports and the current position ----------------------------------------------------

TEST_F(Screen, ViewportCoordinatesAndClipping) {
    // Viewport corners are inclusive absolute coordinates, so this one is 100 pixels wide and
    // high, and its point (0, 10) is screen point (100, 60).
    SetViewPort(100, 50, 199, 149, true);
    EXPECT_EQ(GetX(), 0);
    PutPixel(0, 0, RED);
    EXPECT_EQ(At(100, 50), unsigned(RED));
    EXPECT_EQ(GetPixel(0, 0), unsigned(RED));
    // A line across the whole viewport stops at its edges.
    Line(-50, 10, 300, 10);
    EXPECT_EQ(Count(0, 60, 639, 60, WHITE), 100);
    EXPECT_EQ(At(99, 60), 0u);
    EXPECT_EQ(At(200, 60), 0u);
    // Without clipping the line goes on to the screen's edges, and no further.
    SetViewPort(100, 50, 199, 149, false);
    // The viewport origin still applies without clipping: -200 and 700 become -100 and 800, which
    // the screen cuts to 0..639, or 640 pixels.
    Line(-200, 20, 700, 20);
    EXPECT_EQ(Count(0, 70, 639, 70, WHITE), 640);
    Bar(-150, 30, 900, 30);
    EXPECT_EQ(Count(0, 80, 639, 80, WHITE), 640);
}

TEST_F(Screen, ClippedBarEdges) {
    SetViewPort(10, 10, 19, 19, true);
    SetFillStyle(SOLIDFILL, GREEN);
    // Columns -5..4 are cut to 0..4 and rows -5..30 to 0..9, leaving 5 x 10 pixels that start at
    // screen point (10, 10).
    Bar(-5, -5, 4, 30);
    EXPECT_EQ(Count(0, 0, 639, 479, GREEN), 5 * 10);
    EXPECT_EQ(Count(10, 10, 14, 19, GREEN), 50);
}

TEST_F(Screen, BadViewportIsRefused) {
    SetViewPort(10, 20, 30, 40, true);
    GraphResult();
    // In order: left below 0, right one past 639, bottom one past 479, left beyond right, top
    // beyond bottom, and extreme values. A refused call must leave the former viewport whole, not
    // partly updated.
    const int bad[][4] = {{-1, 0, 10, 10},  {0, 0, 640, 10}, {0, 0, 10, 480},
                          {50, 10, 40, 20}, {0, 30, 10, 20}, {-32768, -32768, 32767, 32767}};
    for (const auto& b : bad) {
        SetViewPort(b[0], b[1], b[2], b[3], true);
        EXPECT_EQ(GraphResult(), grError);
        ViewPortType v;
        GetViewSettings(v);
        EXPECT_EQ(v.left, 10);
        EXPECT_EQ(v.top, 20);
        EXPECT_EQ(v.right, 30);
        EXPECT_EQ(v.bottom, 40);
    }
}

TEST_F(Screen, CurrentPositionMovesOnlyWhereItShould) {
    MoveTo(10, 20);
    MoveRel(5, -5);
    EXPECT_EQ(GetX(), 15);
    EXPECT_EQ(GetY(), 15);
    LineTo(30, 15);
    EXPECT_EQ(GetX(), 30);
    LineRel(0, 10);
    EXPECT_EQ(GetY(), 25);
    EXPECT_EQ(Count(15, 15, 30, 15, WHITE), 16);
    EXPECT_EQ(Count(30, 15, 30, 25, WHITE), 11);
    // These calls take their own coordinates, so the position stays at (30, 25).
    Line(0, 0, 5, 5);
    Rectangle(40, 40, 50, 50);
    Bar(60, 60, 70, 70);
    Circle(100, 100, 10);
    OutTextXY(200, 200, "abc");
    EXPECT_EQ(GetX(), 30);
    EXPECT_EQ(GetY(), 25);
    OutText("abc");
    // Three characters of 8 pixels each move the position by 24. Only horizontal, left-justified
    // text advances it; the centred and vertical calls below leave it at 54.
    EXPECT_EQ(GetX(), 30 + 24);
    SetTextJustify(CENTERTEXT, TOPTEXT);
    OutText("abc");
    EXPECT_EQ(GetX(), 30 + 24);
    SetTextJustify(LEFTTEXT, TOPTEXT);
    SetTextStyle(DEFAULTFONT, VERTDIR, 1);
    OutText("abc");
    EXPECT_EQ(GetX(), 30 + 24);
    SetViewPort(5, 5, 100, 100, true);
    EXPECT_EQ(GetX(), 0);
    EXPECT_EQ(GetY(), 0);
    MoveTo(7, 7);
    ClearViewPort();
    EXPECT_EQ(GetX(), 0);
    MoveTo(7, 7);
    ClearDevice();
    EXPECT_EQ(GetX(), 0);
    // ClearDevice also returns the viewport to the full screen, although 5..100 was set before it.
    ViewPortType v;
    GetViewSettings(v);
    EXPECT_EQ(v.left, 0);
    EXPECT_EQ(v.right, 639);
}

TEST_F(Screen, ClearViewPortUsesEntryZeroOnlyInsideTheViewport) {
    SetFillStyle(SOLIDFILL, YELLOW);
    Bar(0, 0, 639, 479);
    SetBkColor(BLUE);
    SetViewPort(100, 100, 199, 199, true);
    ClearViewPort();
    // SetBkColor changes how entry 0 looks, not which value is stored, so cleared pixels are
    // counted as 0 and not as BLUE.
    EXPECT_EQ(Count(100, 100, 199, 199, 0), 100 * 100);
    EXPECT_EQ(Count(0, 0, 639, 479, 0), 100 * 100);
    ClearDevice();
    EXPECT_EQ(Lit(), 0);
}

// ---- Lines ---------------------------------------------------------------------------------

TEST_F(Screen, LineStylesFollowTheirPatterns) {
    struct Case {
        int style;
        unsigned pattern, expect;
    } cases[] = {{SOLIDLN, 0, 0xFFFF},
                 {DOTTEDLN, 0, 0xCCCC},
                 {CENTERLN, 0, 0xFC78},
                 {DASHEDLN, 0, 0xF8F8},
                 {USERBITLN, 0x8421, 0x8421}};
    int y = 10;
    for (const Case& c : cases) {
        // The pattern argument matters only for USERBITLN; the other styles use their own bits and
        // are given 0.
        SetLineStyle(c.style, c.pattern, NORMWIDTH);
        Line(0, y, 31, y);
        // The highest bit belongs to the first pixel. For 0xCCCC, or 1100 repeated, x = 0 and 1
        // are lit and 2 and 3 are dark. Thirty-two pixels show that the 16 bits repeat.
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(At(x, y) != 0, ((c.expect >> (15 - x % 16)) & 1) != 0)
                << "style " << c.style << " x " << x;
        y += 10;
    }
}

TEST_F(Screen, SolidRowsFromEitherEndInCopyAndExclusiveOr) {
    SetViewPort(100, 50, 199, 149, true);
    SetColor(GREEN);
    Line(20, 5, 10, 5); // right to left
    EXPECT_EQ(Count(0, 55, 639, 55, GREEN), 11);
    EXPECT_EQ(At(110, 55), unsigned(GREEN));
    EXPECT_EQ(At(120, 55), unsigned(GREEN));
    SetLineStyle(USERBITLN, 0xFFFF, NORMWIDTH); // a user pattern of all ones is solid too
    // Starts at 95 and is cut at the viewport's last column, 99, which leaves 5 pixels.
    Line(95, 6, 150, 6);
    EXPECT_EQ(Count(0, 56, 639, 56, GREEN), 5);
    Line(0, -1, 99, -1); // a row above the viewport draws nothing
    Line(0, 100, 99, 100);
    EXPECT_EQ(Count(0, 0, 639, 479, GREEN), 16);
    SetLineStyle(SOLIDLN, 0, NORMWIDTH);
    SetWriteMode(XORPUT);
    // Chosen so that XOR over GREEN gives RED. The rows cover 110..120 and 115..125: 110..114 stay
    // green (5), 115..120 turn red (6), and 121..125 over black take the mixed colour (5).
    SetColor(GREEN ^ RED);
    Line(15, 5, 25, 5); // over the first row: its right half turns red, the rest is new
    SetWriteMode(COPYPUT);
    EXPECT_EQ(Count(0, 55, 639, 55, GREEN), 5);
    EXPECT_EQ(Count(0, 55, 639, 55, RED), 6);
    EXPECT_EQ(Count(0, 55, 639, 55, GREEN ^ RED), 5);
}

TEST_F(Screen, DashedDiagonalAndThickLines) {
    SetLineStyle(DASHEDLN, 0, NORMWIDTH);
    // The pattern advances one bit per plotted pixel, not by distance: of 11111000, pixels 0..4
    // are lit and 5..7 are dark.
    Line(0, 0, 15, 15);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(At(i, i) != 0, ((0xF8F8 >> (15 - i)) & 1) != 0);
    SetLineStyle(SOLIDLN, 0, THICKWIDTH);
    // Thickness is measured across the main direction, so a flat line is counted down a column and
    // a steep one along a row.
    Line(100, 100, 200, 110); // mostly horizontal: three rows thick
    for (int x = 100; x <= 200; x += 10) {
        int lit = Count(x, 95, x, 115, WHITE);
        EXPECT_EQ(lit, 3) << x;
    }
    Line(300, 100, 305, 200); // mostly vertical: three columns thick
    EXPECT_EQ(Count(295, 150, 310, 150, WHITE), 3);
}

TEST_F(Screen, XorTwiceRestoresTheScreen) {
    SetFillStyle(SOLIDFILL, CYAN);
    Bar(50, 50, 300, 300);
    OutTextXY(60, 60, "Background");
    auto before = Snapshot();
    SetWriteMode(XORPUT);
    // The last point repeats the first, because DrawPoly does not close the figure itself.
    const int poly[] = {10, 10, 200, 40, 120, 220, 10, 10};
    for (int thickness : {NORMWIDTH, THICKWIDTH}) {
        SetLineStyle(SOLIDLN, 0, thickness);
        for (int pass = 0; pass < 2; ++pass) {
            Line(0, 0, 400, 123);
            Rectangle(20, 20, 250, 200);
            DrawPoly(4, poly);
            // LineTo and LineRel move the current position, which ends at (120, 320). Without this
            // reset the second pass would start there, draw a different first line and fail to
            // cancel the first pass.
            MoveTo(5, 300);
            LineTo(100, 250);
            LineTo(180, 330);
            LineRel(-60, -10);
            Circle(200, 200, 60);
            Ellipse(300, 300, 30, 200, 80, 40);
            // After one pass the screen must differ; otherwise shapes that drew nothing would pass
            // the final comparison.
            if (pass == 0) {
                EXPECT_NE(Snapshot(), before);
            }
        }
        EXPECT_EQ(Snapshot(), before) << "thickness " << thickness;
    }
}

TEST_F(Screen, XorRectangleDrawsEveryEdgePixelOnce) {
    SetWriteMode(XORPUT);
    SetColor(WHITE);
    Rectangle(10, 10, 20, 15);
    // Corners shared by two edges stay lit: each pixel toggled once.
    EXPECT_EQ(At(10, 10), unsigned(WHITE));
    EXPECT_EQ(At(20, 15), unsigned(WHITE));
    // The top and bottom edges have 11 pixels each, corners included, so the sides add only rows
    // 11..14. A corner drawn by both edges would be toggled back to 0.
    EXPECT_EQ(Lit(), 2 * 11 + 2 * 4);
}

// ---- Bars and fills ------------------------------------------------------------------------

TEST_F(Screen, BarFillsExactlyItsRectangleWithoutBorder) {
    SetColor(RED);
    SetFillStyle(SOLIDFILL, BLUE);
    Bar(30, 40, 20, 10); // corners in either order
    EXPECT_EQ(Count(20, 10, 30, 40, BLUE), 11 * 31);
    EXPECT_EQ(Lit(), 11 * 31);
    EXPECT_EQ(Count(0, 0, 639, 479, RED), 0);
}

TEST_F(Screen, FillPatternsAreAnchoredToTheScreen) {
    // One byte per row with the highest bit leftmost: each row moves the dot one column right,
    // giving a diagonal.
    const unsigned char user[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    SetFillPattern(user, LIGHTGREEN);
    FillSettingsType fs;
    GetFillSettings(fs);
    EXPECT_EQ(fs.pattern, USERFILL);
    // The origin is deliberately not a multiple of 8. Screen point (3, 5) must stay dark; a
    // pattern anchored to the viewport would light it.
    SetViewPort(3, 5, 639, 479, true);
    Bar(0, 0, 20, 20); // absolute 3..23, 5..25
    for (int y = 5; y <= 25; ++y)
        for (int x = 3; x <= 23; ++x)
            EXPECT_EQ(At(x, y), ((x & 7) == (y & 7)) ? unsigned(LIGHTGREEN) : 0u) << x << "," << y;
    unsigned char back[8];
    GetFillPattern(back);
    EXPECT_EQ(back[3], 0x10);
    // EMPTYFILL paints the background; every built-in style paints some pixels but not all.
    SetViewPort(0, 0, 639, 479, true);
    SetFillStyle(SOLIDFILL, WHITE);
    // Paints white first, so that the zeros counted after EMPTYFILL prove that it overwrites
    // pixels.
    Bar(100, 100, 115, 115);
    SetFillStyle(EMPTYFILL, WHITE);
    Bar(100, 100, 115, 115);
    EXPECT_EQ(Count(100, 100, 115, 115, 0), 256);
    // Relies on the style constants from LINEFILL to CLOSEDOTFILL being consecutive. Each style is
    // drawn over the last one, so the sum of 256 also shows that the gaps are painted with 0.
    for (int style = LINEFILL; style <= CLOSEDOTFILL; ++style) {
        SetFillStyle(style, YELLOW);
        Bar(200, 200, 215, 215);
        int n = Count(200, 200, 215, 215, YELLOW);
        EXPECT_GT(n, 0) << style;
        EXPECT_LT(n, 256) << style;
        EXPECT_EQ(n + Count(200, 200, 215, 215, 0), 256) << style;
    }
}

// ---- Images --------------------------------------------------------------------------------

TEST_F(Screen, ImageSizeMatchesTheLayoutOfEachColourCount) {
    // Rows are padded to whole bytes for each of 4 colour bits, plus a 6-byte header: 80 * 4 * 480
    // + 6 = 153606. An 11-pixel row needs 2 bytes per bit, so the next case gives 2 * 4 * 11 + 6 =
    // 94.
    EXPECT_EQ(ImageSize(0, 0, 639, 479), (639u / 8 + 1) * 4 * 480 + 6);
    EXPECT_EQ(ImageSize(5, 5, 15, 15), (10u / 8 + 1) * 4 * 11 + 6);
    EXPECT_EQ(ImageSize(0, 0, 0, 0), 1u * 4 + 6);
    CloseGraph();
    int driver = SVGA256DRIVER, mode = 1;
    InitGraph(driver, mode, "");
    // With 256 colours a pixel takes one byte without padding and the header is 4 bytes: 204 here.
    EXPECT_EQ(ImageSize(10, 10, 19, 29), 10u * 20 + 4);
    EXPECT_EQ(ImageSize(0, 0, 639, 479), 640u * 480 + 4);
    CloseGraph();
    driver = HERCMONO;
    mode = 0;
    InitGraph(driver, mode, "");
    EXPECT_EQ(ImageSize(0, 0, 719, 347), (719u / 8 + 1) * 348 + 6);
}

TEST_F(Screen, EveryPutOperation) {
    // Source image: a 4 x 2 block of colours 0..7.
    for (int i = 0; i < 8; ++i)
        PutPixel(i % 4, i / 4, i);
    std::vector<std::uint8_t> img(ImageSize(0, 0, 3, 1));
    GetImage(0, 0, 3, 1, img.data());
    struct Case {
        int op;
        // The lambdas capture nothing, so they convert to plain function pointers. For source 5
        // over 10, the operations give 5, 15, 15, 0 and 10 in table order.
        unsigned (*expect)(unsigned src, unsigned dst);
    } cases[] = {
        {COPYPUT, [](unsigned s, unsigned) { return s; }},
        {XORPUT, [](unsigned s, unsigned d) { return s ^ d; }},
        {ORPUT, [](unsigned s, unsigned d) { return s | d; }},
        {ANDPUT, [](unsigned s, unsigned d) { return s & d; }},
        {NOTPUT, [](unsigned s, unsigned) { return ~s & 15u; }},
    };
    for (const Case& c : cases) {
        const unsigned dst = 10; // 1010b under every pixel
        SetFillStyle(SOLIDFILL, dst);
        // Repaints the target for each operation, which would otherwise combine with the previous
        // result.
        Bar(100, 100, 103, 101);
        PutImage(100, 100, img.data(), c.op);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(At(100 + i % 4, 100 + i / 4), c.expect(i, dst)) << "op " << c.op << " " << i;
        EXPECT_EQ(At(104, 100), 0u);
    }
}

TEST_F(Screen, ImagesRoundTripInEveryColourDepth) {
    // Covers 4, 1 and 8 bits per pixel. The 21-pixel width is no multiple of 8, so the last byte
    // of each packed row is only partly used.
    for (int driver : {VGA, HERCMONO, SVGA256DRIVER}) {
        CloseGraph();
        int d = driver, mode = driver == VGA ? VGAHI : 0;
        InitGraph(d, mode, "");
        ASSERT_EQ(GraphResult(), grOk);
        int colours = GetMaxColor() + 1;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 21; ++x)
                PutPixel(x + 7, y + 3, (x * 7 + y * 3) % colours);
        std::vector<std::uint8_t> img(ImageSize(7, 3, 27, 15));
        GetImage(7, 3, 27, 15, img.data());
        PutImage(200, 100, img.data(), COPYPUT);
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 21; ++x)
                EXPECT_EQ(At(200 + x, 100 + y), unsigned((x * 7 + y * 3) % colours));
        EXPECT_EQ(At(221, 100), 0u);
        // Twice with XOR: the screen is as before.
        auto before = Snapshot();
        // Overlaps the copy at (200, 100), so XOR is tried on coloured pixels as well as on
        // background.
        PutImage(190, 95, img.data(), XORPUT);
        PutImage(190, 95, img.data(), XORPUT);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(Screen, PutImageIsClippedAtEveryEdge) {
    SetFillStyle(SOLIDFILL, WHITE);
    Bar(0, 0, 9, 9);
    std::vector<std::uint8_t> img(ImageSize(0, 0, 9, 9));
    GetImage(0, 0, 9, 9, img.data());
    ClearDevice();
    // Of the 10 x 10 image, columns 5..9 and rows 3..9 remain visible: 5 * 7 pixels.
    PutImage(-5, -3, img.data(), COPYPUT);
    EXPECT_EQ(Lit(), 5 * 7);
    ClearDevice();
    PutImage(635, 475, img.data(), COPYPUT);
    EXPECT_EQ(Lit(), 5 * 5);
    ClearDevice();
    PutImage(-32768, 32767, img.data(), COPYPUT);
    PutImage(32767, -32768, img.data(), COPYPUT);
    EXPECT_EQ(Lit(), 0);
    SetViewPort(100, 100, 104, 104, true);
    PutImage(-2, -2, img.data(), COPYPUT);
    EXPECT_EQ(Lit(), 25);
    SetViewPort(100, 100, 104, 104, false);
    ClearDevice();
    // Set again because ClearDevice has just reset the viewport. Unclipped, the image covers
    // 98..107 both ways and all 100 pixels appear.
    SetViewPort(100, 100, 104, 104, false);
    PutImage(-2, -2, img.data(), COPYPUT);
    EXPECT_EQ(Lit(), 100);
}

TEST_F(Screen, GetImageOffScreenReadsBackground) {
    SetFillStyle(SOLIDFILL, WHITE);
    Bar(0, 0, 639, 479);
    // An 8 x 8 area of which only the lower right 4 x 4 lies on the screen. The rest must be
    // stored as 0, so 16 white pixels come back, at 104..107.
    std::vector<std::uint8_t> img(ImageSize(-4, -4, 3, 3));
    GetImage(-4, -4, 3, 3, img.data());
    ClearDevice();
    PutImage(100, 100, img.data(), COPYPUT);
    EXPECT_EQ(Lit(), 16);
    EXPECT_EQ(Count(104, 104, 107, 107, WHITE), 16);
}

// ---- Palettes and the frame ----------------------------------------------------------------

TEST_F(Screen, DefaultPaletteAndItsRgb) {
    PaletteType p;
    GetDefaultPalette(p);
    // Palette entries hold 6-bit hardware colours: bits 0..2 add 0xAA to blue, green and red, and
    // bits 3..5 add 0x55. Entry 6 is 20 = 16 + 4, red 0xAA with green 0x55, which is the brown
    // 0xAA5500 checked below.
    const int ega[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    ASSERT_EQ(p.size, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p.colors[i], ega[i]);
    FrameView f;
    GetVisualFrame(f);
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.rgb[BLACK], 0x000000u);
    EXPECT_EQ(f.rgb[BLUE], 0x0000AAu);
    EXPECT_EQ(f.rgb[BROWN], 0xAA5500u);
    EXPECT_EQ(f.rgb[LIGHTGRAY], 0xAAAAAAu);
    EXPECT_EQ(f.rgb[DARKGRAY], 0x555555u);
    EXPECT_EQ(f.rgb[LIGHTRED], 0xFF5555u);
    EXPECT_EQ(f.rgb[YELLOW], 0xFFFF55u);
    EXPECT_EQ(f.rgb[WHITE], 0xFFFFFFu);
}

TEST_F(Screen, PaletteChangesShowInTheFrame) {
    FrameView f;
    std::uint64_t v0 = FrameVersion();
    SetBkColor(BLUE);
    EXPECT_GT(FrameVersion(), v0);
    GetVisualFrame(f);
    EXPECT_EQ(f.rgb[0], 0x0000AAu);
    EXPECT_EQ(GetBkColor(), BLUE);
    SetBkColor(BLACK);
    GetVisualFrame(f);
    EXPECT_EQ(f.rgb[0], 0u);
    SetPalette(RED, 63); // entry 4 now shows hardware white
    GetVisualFrame(f);
    EXPECT_EQ(f.rgb[RED], 0xFFFFFFu);
    SetRGBPalette(63, 63, 0, 0); // hardware colour 63 itself becomes red
    GetVisualFrame(f);
    EXPECT_EQ(f.rgb[RED], 0xFF0000u);
    // WHITE also maps to hardware colour 63, so redefining that colour changes both entries at
    // once.
    EXPECT_EQ(f.rgb[WHITE], 0xFF0000u);
    PaletteType all;
    GetPalette(all);
    EXPECT_EQ(all.colors[RED], 63);
    for (int i = 0; i < 16; ++i)
        all.colors[i] = -1; // -1 leaves an entry alone
    all.colors[1] = 4;
    SetAllPalette(all);
    GetPalette(all);
    EXPECT_EQ(all.colors[1], 4);
    EXPECT_EQ(all.colors[RED], 63);
    // Both limits are tested one past the end: entries run 0..15 and hardware colours 0..63.
    SetPalette(16, 1);
    EXPECT_EQ(GraphResult(), grError);
    SetPalette(1, 64);
    EXPECT_EQ(GraphResult(), grError);
}

TEST_F(Screen, PaletteOf256ColourModes) {
    CloseGraph();
    int driver = SVGA256DRIVER, mode = 1;
    InitGraph(driver, mode, "");
    FrameView f;
    GetVisualFrame(f);
    EXPECT_EQ(f.rgb[BROWN], 0xAA5500u);
    EXPECT_EQ(f.rgb[WHITE], 0xFFFFFFu);
    // Components run 0..63 and are widened to 0..255: 63 becomes 0xFF, and 32 becomes 130, or
    // 0x82. In this mode the first argument is the pixel value itself, with no hardware colour in
    // between.
    SetRGBPalette(200, 63, 32, 0);
    GetVisualFrame(f);
    EXPECT_EQ(f.rgb[200], 0xFF8200u);
    PutPixel(3, 3, 200);
    EXPECT_EQ(GetPixel(3, 3), 200u);
    EXPECT_EQ(GetPaletteSize(), 256);
}

TEST_F(Screen, PagesDrawAndShowSeparately) {
    CloseGraph();
    // This mode has two pages, 0 and 1, so page 2 is refused at the end.
    int driver = VGA, mode = VGAMED;
    InitGraph(driver, mode, "");
    SetActivePage(1);
    SetFillStyle(SOLIDFILL, RED);
    Bar(0, 0, 9, 9);
    EXPECT_EQ(GetPixel(5, 5), unsigned(RED));
    FrameView f;
    GetVisualFrame(f);
    // Drawing and GetPixel use the active page, while the frame shows the visual page, which is
    // still 0. The byte index is y * width + x.
    EXPECT_EQ(f.pixels[5 * 640 + 5], 0);
    std::uint64_t v = FrameVersion();
    SetVisualPage(1);
    EXPECT_GT(FrameVersion(), v);
    GetVisualFrame(f);
    EXPECT_EQ(f.pixels[5 * 640 + 5], RED);
    SetActivePage(0);
    EXPECT_EQ(GetPixel(5, 5), 0u);
    SetActivePage(2);
    EXPECT_EQ(GraphResult(), grError);
}

TEST_F(Screen, FrameVersionMovesWithDrawing) {
    std::uint64_t v = FrameVersion();
    Line(0, 0, 10, 10);
    EXPECT_GT(FrameVersion(), v);
    v = FrameVersion();
    OutTextXY(10, 10, "x");
    EXPECT_GT(FrameVersion(), v);
}

TEST_F(Screen, GraphDefaultsRestoresSettings) {
    SetColor(RED);
    SetLineStyle(DASHEDLN, 0, THICKWIDTH);
    SetFillStyle(HATCHFILL, BLUE);
    SetTextJustify(RIGHTTEXT, BOTTOMTEXT);
    SetViewPort(10, 10, 20, 20, false);
    SetWriteMode(XORPUT);
    // Entry 1 is moved away from its default of 1, so the last check can see it restored.
    SetPalette(1, 2);
    GraphDefaults();
    EXPECT_EQ(GetColor(), WHITE);
    LineSettingsType ls;
    GetLineSettings(ls);
    EXPECT_EQ(ls.linestyle, SOLIDLN);
    EXPECT_EQ(ls.thickness, NORMWIDTH);
    FillSettingsType fs;
    GetFillSettings(fs);
    EXPECT_EQ(fs.pattern, SOLIDFILL);
    EXPECT_EQ(fs.color, WHITE);
    TextSettingsType ts;
    GetTextSettings(ts);
    EXPECT_EQ(ts.horiz, LEFTTEXT);
    EXPECT_EQ(ts.vert, TOPTEXT);
    ViewPortType v;
    GetViewSettings(v);
    EXPECT_EQ(v.right, 639);
    PaletteType p;
    GetPalette(p);
    EXPECT_EQ(p.colors[1], 1);
}

// ---- Bad arguments -------------------------------------------------------------------------

TEST_F(Screen, BadArgumentsNeverWriteOutsideTheFramebuffer) {
    const int big = 32767, small = -32768;
    Line(small, small, big, big);
    Line(big, small, small, big);
    // The difference between the x values is 4294967294, more than a 32-bit int holds, so clipping
    // cannot rely on plain int subtraction.
    Line(2147483647, 0, -2147483647, 479);
    Rectangle(small, small, big, big);
    Bar(small, small, big, big);
    Bar3D(small, small, big, big, big, true);
    Circle(320, 240, 2147483647);
    Circle(small, big, 100000);
    Arc(320, 240, -100000, 100000, 50);
    Ellipse(320, 240, 0, 360, -5, big);
    FillEllipse(320, 240, 70000, 70000);
    PieSlice(320, 240, 10, 80, 65535);
    Sector(small, small, 0, 359, big, big);
    DrawPoly(0, nullptr);
    EXPECT_EQ(GraphResult(), grError);
    const int pts[] = {small, small, big, 0, 0, big, 5, 5};
    DrawPoly(-3, pts);
    EXPECT_EQ(GraphResult(), grError);
    // The count is valid here, so the null pointer alone must cause the refusal.
    FillPoly(4, nullptr);
    EXPECT_EQ(GraphResult(), grError);
    FillPoly(4, pts);
    DrawPoly(4, pts);
    FloodFill(big, small, 3);
    // Colour 99 does not exist in this mode, so no pixel can match it as a border.
    FloodFill(10, 10, 99);
    PutPixel(small, big, 3);
    OutTextXY(small, big, "overflow");
    OutTextXY(630, 470, nullptr);
    SetTextStyle(DEFAULTFONT, HORIZDIR, 10);
    // At scale 10 each character is 80 pixels wide, so the text passes the right edge within the
    // first letter.
    OutTextXY(600, 450, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    PutImage(0, 0, nullptr, COPYPUT);
    EXPECT_EQ(GraphResult(), grError);
    std::uint8_t img[16] = {};
    PutImage(0, 0, img, 7);
    EXPECT_EQ(GraphResult(), grError);
    GetImage(0, 0, 1, 1, nullptr);
    EXPECT_EQ(GraphResult(), grError);
    SetLineStyle(9, 0, 1);
    EXPECT_EQ(GraphResult(), grError);
    SetLineStyle(SOLIDLN, 0, 2);
    EXPECT_EQ(GraphResult(), grError);
    SetFillStyle(13, 1);
    EXPECT_EQ(GraphResult(), grError);
    SetTextStyle(9, 0, 1);
    // Requires only that an unknown font fails, not which code it gives.
    EXPECT_NE(GraphResult(), grOk);
    SetTextJustify(3, 0);
    EXPECT_EQ(GraphResult(), grError);
    // ORPUT is valid for PutImage but not as a write mode for lines.
    SetWriteMode(ORPUT);
    EXPECT_EQ(GraphResult(), grError);
    SetBkColor(16);
    EXPECT_EQ(GraphResult(), grError);
    SetAspectRatio(0, 10);
    EXPECT_EQ(GraphResult(), grError);
    EXPECT_EQ(GetPixel(small, big), 0u);
}
