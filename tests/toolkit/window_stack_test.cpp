// Window stack: menu, text and palette geometry, placement, hit tests, the stack limits and
// their errors, and that removing an item gives the screen and the graphics settings back.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"
#include "tests/support/scripted_screen.h"
#include "toolkit/window_stack.h"

using namespace stack_test;

namespace {

const ColourSet Colours{7, 1, 4, 0};

struct MenuCase {
    const char* what;
    std::string title;
    int count, rows, width;
    int columns, columnWidth, itemWidth, itemHeight;
};

// Default font: cw = ch = 8, w2 = 16; row height 13.
const MenuCase MenuCases[] = {
    {"one column, title narrower", "GLOBAL MENU", 13, 13, 18, 1, 147, 171, 190},
    {"three columns of the file list", "/work/*.map", 60, 20, 12, 3, 99, 321, 281},
    {"last column partly filled", "x", 7, 3, 5, 3, 43, 153, 60},
    {"title wider than one column", std::string(40, 'T'), 2, 2, 3, 1, 321, 345, 47},
    {"title wider than three columns", std::string(30, 'T'), 5, 2, 2, 3, 83, 273, 47},
};

TEST(WindowStackTest, MenuGeometryFollowsEntriesAndTitle) {
    StartScreen();
    for (const MenuCase& c : MenuCases) {
        SCOPED_TRACE(c.what);
        StackItem item = MenuGeometry(320, 240, Menu(c.title, c.count, c.rows, c.width));
        EXPECT_EQ(item.columns, c.columns);
        EXPECT_EQ(item.rows, c.rows);
        EXPECT_EQ(item.columnWidth, c.columnWidth);
        EXPECT_EQ(item.rowHeight, 13);
        EXPECT_EQ(item.width, c.itemWidth);
        EXPECT_EQ(item.height, c.itemHeight);
        EXPECT_EQ(item.left, 320 - c.itemWidth / 2);
        EXPECT_EQ(item.top, 240 - c.itemHeight / 2);
        EXPECT_EQ(item.entryCount, c.count);
    }
}

TEST(WindowStackTest, AMenuIsAsWideAsItsLongestEntryWhereItsWidthIsTooSmall) {
    StartScreen();
    MenuDefinition menu = Menu("enzymes", 6, 3, 10); // two columns of width 10
    menu.entries[5] = "RESTART choice";              // 14 characters
    StackItem item = MenuGeometry(320, 240, menu);
    EXPECT_EQ(item.columnWidth, 8 * 14 + 3);
    EXPECT_EQ(item.width, 2 * (8 * 14 + 3) + 16 + 8);
    // Shown whole up to MenuEntryShown characters, a longer text cut there.
    menu.entries[5] = std::string(MenuEntryShown + 5, 'x');
    EXPECT_EQ(MenuGeometry(320, 240, menu).columnWidth, 8 * MenuEntryShown + 3);
    EXPECT_EQ(ShownEntry(menu, 5), std::string(MenuEntryShown, 'x'));
}

TEST(WindowStackTest, MenusArePushedIntoTheScreenAtItsCorners) {
    StartScreen();
    MenuDefinition menu = Menu("corner", 10, 5, 10);
    StackItem topLeft = MenuGeometry(0, 0, menu);
    EXPECT_EQ(topLeft.left, 0);
    EXPECT_EQ(topLeft.top, 0);
    StackItem bottomRight = MenuGeometry(639, 479, menu);
    EXPECT_EQ(bottomRight.left + bottomRight.width, 639);
    EXPECT_EQ(bottomRight.top + bottomRight.height, 479);
    StackItem topRight = MenuGeometry(639, 0, menu);
    EXPECT_EQ(topRight.left + topRight.width, 639);
    EXPECT_EQ(topRight.top, 0);
}

TEST(WindowStackTest, MenuIsDrawnInItsColours) {
    StartScreen();
    MenuDefinition menu = Menu("M", 4, 2, 6);
    int handle = OpenMenuItem(100, 100, menu, Colours);
    const StackItem& item = CurrentWindowStack().items[handle];
    EXPECT_EQ(gfx::GetPixel(item.left, item.top), 1u);                  // outer frame
    EXPECT_EQ(gfx::GetPixel(item.left + 4, item.top + 20), 1u);         // inner frame
    EXPECT_EQ(gfx::GetPixel(item.left + 2, item.top + 2), 7u);          // background
    EXPECT_EQ(gfx::GetPixel(item.left + 20, item.top + 13 + 4), 1u);    // first row line
    EXPECT_EQ(gfx::GetPixel(item.left + 16 + 4, item.top + 30), 1u);    // number column line
    EXPECT_EQ(gfx::GetPixel(item.left + item.width + 1, item.top), 0u); // outside untouched
    RemoveItem(handle);
}

// Pixels of colour c inside the rectangle (screen coordinates, inclusive).
int CountColour(int x1, int y1, int x2, int y2, unsigned c) {
    int n = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            n += gfx::GetPixel(x, y) == c;
    return n;
}

TEST(WindowStackTest, TitleNumbersAndEntriesAreDrawnInTheirCells) {
    StartScreen();
    const ColourSet colours{7, 1, 14, 2}; // highlight and standard used nowhere else
    MenuDefinition menu = Menu("TITLE", 5, 3, 8);
    int handle = OpenMenuItem(320, 240, menu, colours);
    const StackItem& item = CurrentWindowStack().items[handle];
    int x0 = item.left, y0 = item.top, rh = item.rowHeight, cw = item.columnWidth;
    // Title row: highlight only, centred over the entry columns.
    EXPECT_GT(CountColour(x0 + 20, y0 + 5, x0 + item.width - 5, y0 + rh + 3, 14), 0);
    EXPECT_EQ(CountColour(x0 + 20, y0 + 5, x0 + item.width - 5, y0 + rh + 3, 2), 0);
    for (int row = 1; row <= 3; row++) {
        int top = y0 + row * rh + 5, bottom = y0 + (row + 1) * rh + 3;
        EXPECT_GT(CountColour(x0 + 5, top, x0 + 19, bottom, 14), 0) << "number " << row;
        for (int column = 0; column < 2; column++) {
            int k = column * 3 + row;
            int left = x0 + 21 + column * cw, right = x0 + 19 + (column + 1) * cw;
            int ink = CountColour(left, top, right, bottom, 2);
            if (k <= 5)
                EXPECT_GT(ink, 0) << "entry " << k;
            else
                EXPECT_EQ(ink, 0) << "empty cell " << k;
        }
    }
    RemoveItem(handle);
}

TEST(WindowStackTest, HitTestAnswersOnlyForFilledEntryCells) {
    StartScreen();
    MenuDefinition menu = Menu("hits", 7, 3, 5);
    int handle = OpenMenuItem(320, 240, menu, Colours);
    const StackItem& item = CurrentWindowStack().items[handle];
    for (int k = 1; k <= 7; k++) {
        int x, y;
        EntryPoint(item, k, x, y);
        EXPECT_EQ(HitMenuItem(handle, x, y), k) << "entry " << k;
    }
    int x, y;
    EntryPoint(item, 8, x, y); // the cells after the last entry are empty
    EXPECT_EQ(HitMenuItem(handle, x, y), 0);
    EntryPoint(item, 9, x, y);
    EXPECT_EQ(HitMenuItem(handle, x, y), 0);
    EntryPoint(item, 1, x, y);
    EXPECT_EQ(HitMenuItem(handle, x, item.top + 6), 0);           // title row
    EXPECT_EQ(HitMenuItem(handle, item.left + 10, y), 0);         // number column
    EXPECT_EQ(HitMenuItem(handle, item.left + 2, y), 0);          // frame
    EXPECT_EQ(HitMenuItem(handle, x, item.top + item.height), 0); // bottom frame
    // The inner frame's bottom line under a full column is no entry of the next column.
    EXPECT_EQ(HitMenuItem(handle, x, item.top + item.height - 4), 0);
    EXPECT_EQ(HitMenuItem(handle, x, item.top + item.height - 5), 3); // last row above it
    EXPECT_EQ(HitMenuItem(handle, item.left - 30, y), 0);             // outside
    EXPECT_EQ(HitMenuItem(handle + 1, x, y), 0);                      // no such item
    RemoveItem(handle);
}

TEST(WindowStackTest, SeventhOpenFailsAndTheTopStays) {
    StartScreen();
    PaintBackground();
    auto before = Screen();
    for (int k = 1; k <= 6; k++)
        ASSERT_EQ(OpenMenuItem(50 * k, 40 * k, Menu("level", 2, 2, 8), Colours), k);
    auto full = Screen();
    EXPECT_EQ(OpenMenuItem(300, 300, Menu("seventh", 2, 2, 8), Colours), 6);
    EXPECT_EQ(CurrentPendingError().code, ErrorTooManyItems);
    EXPECT_EQ(CurrentPendingError().text, "Too much open items");
    EXPECT_EQ(CurrentWindowStack().count, 6);
    EXPECT_EQ(Screen(), full);

    RemoveItem(3); // not the top: nothing changes
    EXPECT_EQ(CurrentPendingError().code, ErrorNotTopItem);
    EXPECT_EQ(CurrentPendingError().text, "trying to remove non-top item");
    EXPECT_EQ(CurrentWindowStack().count, 6);
    EXPECT_EQ(Screen(), full);

    for (int k = 6; k >= 1; k--) {
        RemoveItem(k);
        EXPECT_EQ(CurrentPendingError().code, ErrorNone);
    }
    EXPECT_EQ(CurrentWindowStack().count, 0);
    EXPECT_EQ(Screen(), before);
}

TEST(WindowStackTest, ItemTooLargeForTheScreenIsRefused) {
    StartScreen();
    auto before = Screen();
    EXPECT_EQ(OpenTextItem(320, 240, "far too wide", 90, Colours), 0); // 90 * 8 + 14 > 639
    EXPECT_EQ(CurrentPendingError().code, ErrorDoesNotFit);
    EXPECT_EQ(CurrentPendingError().text, "item does not fit in screen");
    EXPECT_EQ(OpenMenuItem(320, 240, Menu("tall", 40, 40, 5), Colours), 0); // 41 rows > 479
    EXPECT_EQ(CurrentPendingError().code, ErrorDoesNotFit);
    EXPECT_EQ(CurrentWindowStack().count, 0);
    EXPECT_EQ(Screen(), before);
}

TEST(WindowStackTest, ItemWhoseScreenCannotBeKeptIsRefused) {
    StartScreen();
    PaintBackground();
    auto before = Screen();
    SetItemMemoryLimit(100);
    EXPECT_EQ(OpenMenuItem(320, 240, Menu("memory", 3, 3, 8), Colours), 0);
    EXPECT_EQ(CurrentPendingError().code, ErrorNoHeap);
    EXPECT_EQ(CurrentPendingError().text, "no more space on heap");
    EXPECT_EQ(CurrentWindowStack().count, 0);
    EXPECT_EQ(Screen(), before);
    SetItemMemoryLimit(-1);
    EXPECT_EQ(OpenMenuItem(320, 240, Menu("memory", 3, 3, 8), Colours), 1);
    EXPECT_EQ(CurrentPendingError().code, ErrorNone);
    RemoveItem(1);
}

TEST(WindowStackTest, GraphicsSettingsSurviveEveryOperation) {
    StartScreen();
    PaintBackground();
    auto before = Screen();
    gfx::SetViewPort(10, 20, 300, 200, true);
    gfx::SetLineStyle(gfx::DASHEDLN, 0, gfx::THICKWIDTH);
    gfx::SetTextStyle(gfx::DEFAULTFONT, gfx::VERTDIR, 2);
    gfx::SetTextJustify(gfx::RIGHTTEXT, gfx::BOTTOMTEXT);
    gfx::SetFillStyle(gfx::HATCHFILL, 5);
    gfx::SetColor(9);
    int w2 = gfx::TextWidth("WW");
    int handle = OpenMenuItem(320, 240, Menu("state", 3, 3, 8), Colours);
    RedrawMenuItem(handle, Menu("state", 3, 3, 8), Colours);
    RemoveItem(handle);
    handle = OpenPaletteItem(320, 240, 16, "PAL", Colours);
    RemoveItem(handle);
    handle = OpenTextItem(320, 240, "text", 10, Colours);
    RemoveItem(handle);

    gfx::ViewPortType view;
    gfx::GetViewSettings(view);
    EXPECT_EQ(view.left, 10);
    EXPECT_EQ(view.top, 20);
    EXPECT_EQ(view.right, 300);
    EXPECT_EQ(view.bottom, 200);
    EXPECT_TRUE(view.clip);
    gfx::LineSettingsType line;
    gfx::GetLineSettings(line);
    EXPECT_EQ(line.linestyle, gfx::DASHEDLN);
    EXPECT_EQ(line.thickness, gfx::THICKWIDTH);
    gfx::TextSettingsType text;
    gfx::GetTextSettings(text);
    EXPECT_EQ(text.direction, gfx::VERTDIR);
    EXPECT_EQ(text.charsize, 2);
    EXPECT_EQ(text.horiz, gfx::RIGHTTEXT);
    EXPECT_EQ(text.vert, gfx::BOTTOMTEXT);
    gfx::FillSettingsType fill;
    gfx::GetFillSettings(fill);
    EXPECT_EQ(fill.pattern, gfx::HATCHFILL);
    EXPECT_EQ(fill.color, 5);
    EXPECT_EQ(gfx::GetColor(), 9);
    EXPECT_EQ(gfx::TextWidth("WW"), w2);
    EXPECT_EQ(Screen(), before); // put back in place although the caller's viewport is offset
}

TEST(WindowStackTest, OpenMeasuresTheNumberColumnInTheCallersTextStyle) {
    StartScreen();
    gfx::SetTextStyle(gfx::DEFAULTFONT, gfx::HORIZDIR, 2); // w2 = 32
    StackItem item = MenuGeometry(320, 240, Menu("x", 2, 2, 5));
    EXPECT_EQ(item.columnWidth, 43);    // entries in the default size
    EXPECT_EQ(item.width, 43 + 32 + 8); // number column in the caller's
}

struct BreakCase {
    const char* what;
    std::string text;
    int width;
    std::vector<std::string> lines;
};

const BreakCase BreakCases[] = {
    {"fits", "short text", 20, {"short text"}},
    {"thirty characters break at the last blank",
     "the quick brown fox jumps over",
     20,
     {"the quick brown fox", "jumps over"}},
    {"blank at the width", "abcd efgh ij", 4, {"abcd", "efgh", "ij"}},
    {"a word longer than the width is cut", "abcdefghijkl mn", 5, {"abcde", "fghij", "kl mn"}},
    {"the two sentences of a reminder",
     "This function has not yet been implemented. Click in this box to continue",
     46,
     {"This function has not yet been implemented.", "Click in this box to continue"}},
    {"at most seven lines", "a b c d e f g h i", 1, {"a", "b", "c", "d", "e", "f", "g"}},
    {"empty", "", 10, {""}},
};

TEST(WindowStackTest, TextIsBrokenIntoLines) {
    for (const BreakCase& c : BreakCases) {
        SCOPED_TRACE(c.what);
        std::string lines[MaxTextLines + 1];
        int count = BreakText(c.text, c.width, lines);
        ASSERT_EQ(count, static_cast<int>(c.lines.size()));
        for (int i = 1; i <= count; i++)
            EXPECT_EQ(lines[i], c.lines[i - 1]);
    }
}

TEST(WindowStackTest, TextItemGeometryAndInsideTest) {
    StartScreen();
    int handle = OpenTextItem(320, 240, "the quick brown fox jumps over", 20, Colours);
    ASSERT_EQ(handle, 1);
    const StackItem& item = CurrentWindowStack().items[handle];
    EXPECT_EQ(item.width, 20 * 8 + 14);
    EXPECT_EQ(item.height, 2 * 13 + 14);
    EXPECT_EQ(gfx::GetPixel(item.left + 4, item.top + 4), 1u);
    EXPECT_TRUE(InsideTextItem(handle, item.left + 10, item.top + 10));
    EXPECT_TRUE(InsideTextItem(handle, item.left + 4, item.top + 4));
    EXPECT_FALSE(InsideTextItem(handle, item.left + 3, item.top + 10));
    EXPECT_FALSE(InsideTextItem(handle, item.left + 10, item.top + item.height + 5));
    RemoveItem(handle);
}

TEST(WindowStackTest, PaletteOf256ColoursShowsColours0To79) {
    StartSvga256Screen();
    int handle = OpenPaletteItem(512, 384, 256, "BACKGROUND", Colours);
    ASSERT_EQ(handle, 1);
    const StackItem& item = CurrentWindowStack().items[handle];
    EXPECT_EQ(item.entryCount, 80);
    EXPECT_EQ(item.rows, 20);
    EXPECT_EQ(item.columns, 4);
    EXPECT_EQ(item.columnWidth, 80 + 7);
    EXPECT_EQ(item.rowHeight, 15);
    for (int k : {1, 2, 20, 21, 79, 80}) {
        int x, y;
        EntryPoint(item, k, x, y);
        EXPECT_EQ(HitMenuItem(handle, x, y), k);
        // Left of the centred number the cell shows its colour.
        EXPECT_EQ(gfx::GetPixel(x - 25, y), static_cast<unsigned>(k - 1)) << "entry " << k;
    }
    RemoveItem(handle);
}

} // namespace
