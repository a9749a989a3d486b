// Tests of the bitmap font and of text drawing: glyphs, extents, justification, sizes, vertical
// text, stroked fonts and per-pixel clipping.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "tests/support/graphics_fixture.h"

using namespace gfx;
using gfxtest::At;
using gfxtest::Count;
using gfxtest::Lit;
using gfxtest::Screen;

namespace {

// Bounding box of all lit pixels on the screen.
struct Box {
    int left = 100000, top = 100000, right = -1, bottom = -1;
};
Box LitBox() {
    Box b;
    for (int y = 0; y <= GetMaxY(); ++y)
        for (int x = 0; x <= GetMaxX(); ++x)
            if (At(x, y) != 0) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

} // namespace

TEST(Font, EveryPrintableGlyphHasPixelsExceptBlank) {
    for (int c = 32; c <= 126; ++c) {
        const std::uint8_t* rows = GlyphRows(static_cast<unsigned char>(c));
        int lit = 0;
        for (int r = 0; r < 8; ++r)
            lit += rows[r] != 0;
        if (c == ' ')
            EXPECT_EQ(lit, 0);
        else
            EXPECT_GT(lit, 0) << "character " << c;
    }
    for (int c : {24, 25, 26, 27, 176, 177, 178, 219}) {
        const std::uint8_t* rows = GlyphRows(static_cast<unsigned char>(c));
        EXPECT_NE(rows[1] | rows[3] | rows[5], 0) << c;
    }
    EXPECT_EQ(GlyphRows(0)[3], 0);
    EXPECT_EQ(GlyphRows(200)[3], 0);
}

TEST(Font, SomeGlyphBitmaps) {
    const std::uint8_t letterI[8] = {0x38, 0x10, 0x10, 0x10, 0x10, 0x10, 0x38, 0x00};
    const std::uint8_t minus[8] = {0, 0, 0, 0x7C, 0, 0, 0, 0};
    const std::uint8_t block[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::uint8_t up[8] = {0x10, 0x38, 0x54, 0x10, 0x10, 0x10, 0x10, 0x00};
    EXPECT_EQ(std::memcmp(GlyphRows('I'), letterI, 8), 0);
    EXPECT_EQ(std::memcmp(GlyphRows('-'), minus, 8), 0);
    EXPECT_EQ(std::memcmp(GlyphRows(219), block, 8), 0);
    EXPECT_EQ(std::memcmp(GlyphRows(24), up, 8), 0);
    // Descenders reach the last row; capitals do not.
    EXPECT_NE(GlyphRows('g')[7], 0);
    EXPECT_NE(GlyphRows('p')[7], 0);
    EXPECT_EQ(GlyphRows('E')[7], 0);
    // Two neighbouring glyphs never touch: the rightmost column and the first are clear.
    for (int c = 33; c <= 126; ++c)
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(GlyphRows(static_cast<unsigned char>(c))[r] & 0x81, 0);
}

TEST(Font, TextExtentsWorkWithoutGraphics) {
    EXPECT_EQ(TextWidth("WW"), 16);
    EXPECT_EQ(TextHeight("W"), 8);
    EXPECT_EQ(TextWidth(""), 0);
    EXPECT_EQ(TextWidth(nullptr), 0);
}

TEST_F(Screen, TextExtentsPerSize) {
    for (int size = 1; size <= 10; ++size) {
        SetTextStyle(DEFAULTFONT, HORIZDIR, size);
        EXPECT_EQ(TextWidth("abc"), 3 * 8 * size);
        EXPECT_EQ(TextHeight("abc"), 8 * size);
        SetTextStyle(DEFAULTFONT, VERTDIR, size);
        EXPECT_EQ(TextWidth("abc"), 3 * 8 * size); // measured along the text
    }
    SetTextStyle(DEFAULTFONT, HORIZDIR, 25);
    EXPECT_EQ(TextHeight("x"), 80);
}

TEST_F(Screen, TextDrawnAtSizeTwoScalesTheGlyph) {
    SetTextStyle(DEFAULTFONT, HORIZDIR, 2);
    SetColor(YELLOW);
    OutTextXY(100, 50, "I");
    // Row 0 of 'I' is 0x38: columns 2..4, doubled to 4..9 on rows 0..1.
    for (int x = 100; x < 116; ++x) {
        bool on = x >= 104 && x <= 109;
        EXPECT_EQ(At(x, 50), on ? unsigned(YELLOW) : 0u) << x;
        EXPECT_EQ(At(x, 51), on ? unsigned(YELLOW) : 0u) << x;
    }
    EXPECT_EQ(Count(100, 50, 115, 65, YELLOW), (3 + 5 * 1 + 3) * 4);
}

TEST_F(Screen, AllNineJustifications) {
    // "HH" at size 1: the glyph's lit box is columns 1..5 and rows 0..6 of each cell.
    const int w = 16, h = 8, x = 300, y = 200;
    for (int horiz : {LEFTTEXT, CENTERTEXT, RIGHTTEXT}) {
        for (int vert : {BOTTOMTEXT, CENTERTEXT, TOPTEXT}) {
            ClearDevice();
            SetTextJustify(horiz, vert);
            OutTextXY(x, y, "HH");
            int x0 = horiz == LEFTTEXT ? x : (horiz == CENTERTEXT ? x - w / 2 : x - w);
            int y0 = vert == TOPTEXT ? y : (vert == CENTERTEXT ? y - h / 2 : y - h);
            Box b = LitBox();
            EXPECT_EQ(b.left, x0 + 1) << horiz << "," << vert;
            EXPECT_EQ(b.right, x0 + 8 + 5) << horiz << "," << vert;
            EXPECT_EQ(b.top, y0) << horiz << "," << vert;
            EXPECT_EQ(b.bottom, y0 + 6) << horiz << "," << vert;
        }
    }
}

TEST_F(Screen, VerticalTextReadsBottomToTop) {
    SetTextStyle(DEFAULTFONT, VERTDIR, 1);
    SetTextJustify(LEFTTEXT, TOPTEXT);
    OutTextXY(100, 100, "L");
    // 'L' turned a quarter counter-clockwise: its stem lies along row 106, its foot rises at
    // column 106.
    EXPECT_EQ(Count(100, 106, 106, 106, WHITE), 7);
    EXPECT_EQ(Count(106, 102, 106, 106, WHITE), 5);
    EXPECT_EQ(Lit(), 7 + 4);
    // Two characters: the first is the lower one.
    ClearDevice();
    OutTextXY(100, 100, "-I");
    // '-' (row 3, columns 1..5) lands in column 103 of the lower cell, rows 110..114.
    EXPECT_EQ(Count(103, 108, 103, 115, WHITE), 5);
    EXPECT_EQ(At(103, 110), unsigned(WHITE));
    EXPECT_EQ(At(103, 114), unsigned(WHITE));
    Box b = LitBox();
    EXPECT_GE(b.top, 100);
    EXPECT_LE(b.bottom, 115);
    EXPECT_GE(b.left, 100);
    EXPECT_LE(b.right, 107);
}

TEST_F(Screen, VerticalJustificationUsesTheTurnedBox) {
    SetTextStyle(DEFAULTFONT, VERTDIR, 1);
    SetTextJustify(CENTERTEXT, BOTTOMTEXT);
    OutTextXY(200, 300, "HHHH"); // box 8 wide, 32 high, centred on x, above y
    Box b = LitBox();
    EXPECT_GE(b.left, 196);
    EXPECT_LE(b.right, 203);
    EXPECT_GE(b.top, 268);
    EXPECT_LE(b.bottom, 299);
    EXPECT_GT(b.bottom, 290);
}

TEST_F(Screen, TextIsClippedPixelByPixel) {
    SetViewPort(100, 100, 111, 199, true);
    OutTextXY(0, 0, "HH"); // second H crosses the right edge at column 111
    EXPECT_GT(Count(108, 100, 111, 107, WHITE), 0);
    EXPECT_EQ(Count(112, 100, 639, 107, WHITE), 0);
    // Without clipping the whole text is drawn; at the screen's edge it is cut there.
    SetViewPort(100, 100, 111, 199, false);
    OutTextXY(0, 20, "HH");
    EXPECT_GT(Count(112, 120, 120, 127, WHITE), 0);
    SetViewPort(0, 0, 639, 479, true);
    OutTextXY(636, 476, "H");
    EXPECT_GT(Count(636, 476, 639, 479, WHITE), 0);
}

TEST_F(Screen, StrokedFontsHaveTheirOwnCells) {
    int last = 0;
    for (int size = 1; size <= 10; ++size) {
        SetTextStyle(TRIPLEXFONT, HORIZDIR, size);
        int hgt = TextHeight("A");
        EXPECT_GE(hgt, last);
        last = hgt;
    }
    SetTextStyle(SANSSERIFFONT, HORIZDIR, 4);
    int w4 = TextWidth("A"), h4 = TextHeight("A");
    SetUserCharSize(2, 1, 3, 1);
    TextSettingsType ts;
    GetTextSettings(ts);
    EXPECT_EQ(ts.charsize, USERCHARSIZE);
    EXPECT_EQ(TextWidth("A"), 2 * w4);
    EXPECT_EQ(TextHeight("A"), 3 * h4);
    // Drawn text fills the cell it is measured in.
    SetTextStyle(GOTHICFONT, HORIZDIR, 4);
    OutTextXY(10, 10, "M");
    Box b = LitBox();
    EXPECT_GE(b.left, 10);
    EXPECT_LE(b.right, 10 + TextWidth("M") - 1);
    EXPECT_LE(b.bottom, 10 + TextHeight("M") - 1);
    EXPECT_GT(b.bottom - b.top, TextHeight("M") / 2);
}
