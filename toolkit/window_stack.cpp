// The window stack: opening, drawing, hit-testing and removing pop-up items, and the pending
// error. Every operation leaves the graphics settings as it found them.
#include "toolkit/window_stack.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/graphics.h"

namespace {

WindowStack stack;
PendingError pending;
long itemMemoryLimit = -1;

// The graphics settings an operation saves on entry and gives back before it returns.
struct GraphicsState {
    gfx::ViewPortType view{};
    gfx::LineSettingsType line{};
    gfx::TextSettingsType text{};
    gfx::FillSettingsType fill{};
    gfx::FillPatternType pattern{};
    int colour = 0;
};

GraphicsState SaveGraphicsState() {
    GraphicsState s;
    gfx::GetViewSettings(s.view);
    gfx::GetLineSettings(s.line);
    gfx::GetTextSettings(s.text);
    gfx::GetFillSettings(s.fill);
    gfx::GetFillPattern(s.pattern);
    s.colour = gfx::GetColor();
    return s;
}

void RestoreGraphicsState(const GraphicsState& s) {
    gfx::SetViewPort(s.view.left, s.view.top, s.view.right, s.view.bottom, s.view.clip);
    gfx::SetLineStyle(s.line.linestyle, s.line.upattern, s.line.thickness);
    gfx::SetTextJustify(s.text.horiz, s.text.vert);
    gfx::SetTextStyle(s.text.font, s.text.direction, s.text.charsize);
    gfx::SetFillPattern(s.pattern, s.fill.color);
    gfx::SetFillStyle(s.fill.pattern, s.fill.color);
    gfx::SetColor(s.colour);
}

// Full screen without clipping, solid fill in the background colour, solid normal lines, the
// default font at size 1 with the given justification.
void SelectItemStyle(const ColourSet& colours, int horiz, int vert) {
    gfx::SetViewPort(0, 0, gfx::GetMaxX(), gfx::GetMaxY(), false);
    gfx::SetFillStyle(gfx::SOLIDFILL, colours.background);
    gfx::SetLineStyle(gfx::SOLIDLN, 0, gfx::NORMWIDTH);
    gfx::SetTextStyle(gfx::DEFAULTFONT, gfx::HORIZDIR, 1);
    gfx::SetTextJustify(horiz, vert);
}

int WidthOfWW() {
    return gfx::TextWidth("WW");
}

// Largest block test: the process must really be able to allocate the bytes.
bool MemoryAvailable(long bytes) {
    if (bytes < 0) return false;
    if (itemMemoryLimit >= 0 && bytes > itemMemoryLimit) return false;
    void* probe = std::malloc(static_cast<std::size_t>(bytes) + 1);
    if (probe == nullptr) return false;
    std::free(probe);
    return true;
}

// Places a span of the given size centred on c and pushed into 0..max.
int PushIntoScreen(int c, int size, int max) {
    int low = c - size / 2;
    if (low < 0) return 0;
    if (low + size > max) return max - size;
    return low;
}

// Steps 3 to 7 of every open once the item's size is known: placement, memory test, saving the
// covered screen. On success the item's viewport is selected for drawing and true is returned;
// on failure the count is taken back and the error set.
bool PlaceAndSave(StackItem& item, int x, int y) {
    if (item.width > gfx::GetMaxX() || item.height > gfx::GetMaxY()) {
        stack.count--;
        SetPendingError(ErrorDoesNotFit);
        return false;
    }
    item.left = PushIntoScreen(x, item.width, gfx::GetMaxX());
    item.top = PushIntoScreen(y, item.height, gfx::GetMaxY());
    int right = item.left + item.width, bottom = item.top + item.height;
    item.byteCount = ImageByteCount(item.left, item.top, right, bottom);
    if (!MemoryAvailable(item.byteCount)) {
        stack.count--;
        SetPendingError(ErrorNoHeap);
        return false;
    }
    item.savedScreen = SaveScreenRect(item.left, item.top, right, bottom);
    gfx::SetViewPort(item.left, item.top, right, bottom, true);
    return true;
}

void DrawFrame(const StackItem& item, const ColourSet& colours) {
    gfx::SetColor(colours.border);
    gfx::Rectangle(0, 0, item.width, item.height);
    gfx::Rectangle(4, 4, item.width - 4, item.height - 4);
}

// Frame, row and column lines of a menu or palette in the border colour.
void DrawGrid(const StackItem& item, const ColourSet& colours, int w2) {
    DrawFrame(item, colours);
    for (int i = 1; i <= item.rows; i++)
        gfx::Line(4, i * item.rowHeight + 4, item.width - 4, i * item.rowHeight + 4);
    for (int i = 1; i <= item.columns; i++) {
        int x = i * item.columnWidth + w2 + 4;
        gfx::Line(x, item.rowHeight + 4, x, item.height - 4);
    }
    gfx::Line(w2 + 4, item.rowHeight + 4, w2 + 4, item.height - 4);
}

// Title and row numbers in the highlight colour; titleShift moves the title right.
void DrawTitleAndNumbers(const StackItem& item, const ColourSet& colours, int w2,
                         const std::string& title, int titleShift) {
    gfx::SetColor(colours.highlight);
    std::string shown = title.substr(0, MenuTitleLength);
    gfx::OutTextXY((item.width - w2) / 2 + w2 + titleShift, item.rowHeight / 2 + 5, shown.c_str());
    for (int i = 1; i <= item.rows; i++) {
        std::string number = std::to_string(i);
        gfx::OutTextXY(w2 / 2 + 4, i * item.rowHeight + item.rowHeight / 2 + 5, number.c_str());
    }
}

// Centre of the cell of entry k.
void CellCentre(const StackItem& item, int w2, int k, int& cx, int& cy) {
    cx = item.columnWidth / 2 + ((k - 1) / item.rows) * item.columnWidth + w2 + 4;
    cy = item.rowHeight / 2 + ((k - 1) % item.rows + 1) * item.rowHeight + 5;
}

void DrawMenu(const StackItem& item, const MenuDefinition& menu, const ColourSet& colours, int w2,
              int titleShift) {
    gfx::Bar(0, 0, item.width, item.height);
    DrawGrid(item, colours, w2);
    DrawTitleAndNumbers(item, colours, w2, menu.title, titleShift);
    gfx::SetColor(colours.standard);
    for (int k = 1; k <= item.entryCount; k++) {
        int cx, cy;
        CellCentre(item, w2, k, cx, cy);
        gfx::OutTextXY(cx, cy, ShownEntry(menu, k).c_str());
    }
}

bool ValidHandle(int handle) {
    return handle >= 1 && handle <= stack.count;
}

int Clamp(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// What an open measured and saved before drawing.
struct OpenFrame {
    GraphicsState saved;
    int w2 = 0, cw = 0, ch = 0;
};

// Steps 1 and 2 of every open: the new item, or null (error 1) when the stack is full.
StackItem* BeginOpen(const ColourSet& colours, int horiz, int vert, OpenFrame& frame) {
    if (stack.count >= MaxStackItems) {
        SetPendingError(ErrorTooManyItems);
        return nullptr;
    }
    stack.count++;
    frame.saved = SaveGraphicsState();
    frame.w2 = WidthOfWW();
    SelectItemStyle(colours, horiz, vert);
    frame.cw = gfx::TextWidth("W");
    frame.ch = gfx::TextHeight("W");
    StackItem& item = stack.items[stack.count];
    item = StackItem{};
    return &item;
}

// Last step of every open: the settings given back, the error cleared when it opened.
int EndOpen(const OpenFrame& frame, bool opened) {
    RestoreGraphicsState(frame.saved);
    if (opened) SetPendingError(ErrorNone);
    return stack.count;
}

} // namespace

// ---- Items ---------------------------------------------------------------------------------

std::string ShownEntry(const MenuDefinition& menu, int k) {
    return menu.entries[k].substr(0, MenuEntryShown);
}

int MenuRowsThatFit() {
    GraphicsState saved = SaveGraphicsState();
    gfx::SetTextStyle(gfx::DEFAULTFONT, gfx::HORIZDIR, 1); // as SelectItemStyle
    const int rowHeight = gfx::TextHeight("W") + 5;
    RestoreGraphicsState(saved);
    // A menu is (rows + 1) x rowHeight + 8 high, the title row included.
    return (gfx::GetMaxY() - 8) / rowHeight - 1;
}

int OpenMenuItem(int x, int y, const MenuDefinition& menu, const ColourSet& colours) {
    OpenFrame frame;
    StackItem* opening = BeginOpen(colours, gfx::CENTERTEXT, gfx::CENTERTEXT, frame);
    if (opening == nullptr) return stack.count;
    StackItem& item = *opening;
    int w2 = frame.w2, cw = frame.cw, ch = frame.ch;
    item.entryCount = Clamp(menu.entryCount, 0, MaxMenuEntries);
    item.rows = menu.rows < 1 ? 1 : menu.rows;
    item.columns = (item.entryCount - 1) / item.rows + 1;
    // An entry longer than the width would run past its cell into the next.
    int widest = cw * menu.width;
    for (int k = 1; k <= item.entryCount; k++)
        widest = std::max(widest, gfx::TextWidth(ShownEntry(menu, k).c_str()));
    item.columnWidth = widest + 3;
    int titleWidth = gfx::TextWidth(menu.title.substr(0, MenuTitleLength).c_str());
    if (item.columns * item.columnWidth < titleWidth)
        item.columnWidth = titleWidth / item.columns + item.columns;
    item.rowHeight = ch + 5;
    item.width = item.columns * item.columnWidth + w2 + 8;
    item.height = (item.rows + 1) * item.rowHeight + 8;

    bool opened = PlaceAndSave(item, x, y);
    if (opened) DrawMenu(item, menu, colours, w2, 0);
    return EndOpen(frame, opened);
}

void RedrawMenuItem(int handle, const MenuDefinition& menu, const ColourSet& colours) {
    if (!ValidHandle(handle)) return;
    GraphicsState saved = SaveGraphicsState();
    int w2 = WidthOfWW();
    SelectItemStyle(colours, gfx::CENTERTEXT, gfx::CENTERTEXT);
    const StackItem& item = stack.items[handle];
    gfx::SetViewPort(item.left, item.top, item.left + item.width, item.top + item.height, true);
    // The redraw shows the entries the definition has now, within the stored geometry.
    StackItem shown = item;
    shown.entryCount = Clamp(menu.entryCount, 0, item.rows * item.columns);
    DrawMenu(shown, menu, colours, w2, 4);
    RestoreGraphicsState(saved);
    SetPendingError(ErrorNone);
}

int HitMenuItem(int handle, int x, int y) {
    if (!ValidHandle(handle)) return 0;
    int w2 = WidthOfWW(); // a query only: the graphics settings stay untouched
    const StackItem& item = stack.items[handle];
    if (item.rows < 1 || item.columnWidth < 1 || item.rowHeight < 1) return 0;
    int dx = x - item.left, dy = y - item.top;
    if (dx < w2 + 4 || dx > item.width - 4 || dy < item.rowHeight + 4 || dy > item.height - 4)
        return 0;
    // The inner frame's bottom line (dy = height - 4) lies one row below the last: it is frame,
    // not the first entry of the next column.
    int row = (dy - 4) / item.rowHeight;
    if (row > item.rows) return 0;
    int k = row + ((dx - w2 - 4) / item.columnWidth) * item.rows;
    return (k >= 1 && k <= item.entryCount) ? k : 0;
}

int OpenTextItem(int x, int y, const std::string& text, int lineWidth, const ColourSet& colours) {
    OpenFrame frame;
    StackItem* opening = BeginOpen(colours, gfx::LEFTTEXT, gfx::TOPTEXT, frame);
    if (opening == nullptr) return stack.count;
    StackItem& item = *opening;
    int cw = frame.cw, ch = frame.ch;

    int n = lineWidth < 1 ? 1 : lineWidth;
    std::string lines[MaxTextLines + 1];
    int lineCount = BreakText(text.substr(0, TextItemLength), n, lines);
    item.rowHeight = ch + 5;
    item.width = n * cw + 14;
    item.height = item.rowHeight * lineCount + 14;

    bool opened = PlaceAndSave(item, x, y);
    if (opened) {
        gfx::Bar(0, 0, item.width, item.height);
        DrawFrame(item, colours);
        gfx::SetColor(colours.standard);
        for (int i = 1; i <= lineCount; i++)
            gfx::OutTextXY(7, (i - 1) * item.rowHeight + 9, lines[i].c_str());
    }
    return EndOpen(frame, opened);
}

bool InsideTextItem(int handle, int x, int y) {
    if (!ValidHandle(handle)) return false;
    const StackItem& item = stack.items[handle];
    int dx = x - item.left - 4, dy = y - item.top - 4;
    return dx >= 0 && dx <= item.width && dy >= 0 && dy <= item.height;
}

int OpenPaletteItem(int x, int y, int colourCount, const std::string& title,
                    const ColourSet& colours) {
    OpenFrame frame;
    StackItem* opening = BeginOpen(colours, gfx::CENTERTEXT, gfx::CENTERTEXT, frame);
    if (opening == nullptr) return stack.count;
    StackItem& item = *opening;
    int w2 = frame.w2, ch = frame.ch;
    item.entryCount = Clamp(colourCount, 0, MaxPaletteColours);
    item.rows = Clamp(item.entryCount, 1, PaletteRows);
    item.columns = (item.entryCount - 1) / PaletteRows + 1;
    item.columnWidth = gfx::TextWidth(title.substr(0, MenuTitleLength).c_str()) + 7;
    item.rowHeight = ch + 7;
    item.width = item.columns * item.columnWidth + w2 + 8;
    item.height = (item.rows + 1) * item.rowHeight + 8;

    bool opened = PlaceAndSave(item, x, y);
    if (opened) {
        gfx::Bar(0, 0, item.width, item.height);
        int halfW = item.columnWidth / 2, halfH = item.rowHeight / 2;
        for (int k = 1; k <= item.entryCount; k++) {
            int cx, cy;
            CellCentre(item, w2, k, cx, cy);
            gfx::SetFillStyle(gfx::SOLIDFILL, k - 1);
            gfx::Bar(cx - halfW, cy - halfH, cx + halfW, cy + halfH);
            gfx::SetColor(k == 1 ? gfx::GetMaxColor() : 0);
            std::string number = std::to_string(k);
            gfx::OutTextXY(cx, cy, number.c_str());
        }
        DrawGrid(item, colours, w2);
        DrawTitleAndNumbers(item, colours, w2, title, 0);
    }
    return EndOpen(frame, opened);
}

void RemoveItem(int handle) {
    if (handle != stack.count || handle < 1) {
        SetPendingError(ErrorNotTopItem);
        return;
    }
    GraphicsState saved = SaveGraphicsState();
    StackItem& item = stack.items[handle];
    // The screen was saved in screen coordinates, whatever viewport the caller has now.
    gfx::SetViewPort(0, 0, gfx::GetMaxX(), gfx::GetMaxY(), false);
    RestoreScreenRect(item.left, item.top, item.savedScreen, gfx::COPYPUT);
    FreeScreenRect(item.savedScreen);
    item = StackItem{};
    stack.count--;
    RestoreGraphicsState(saved);
    SetPendingError(ErrorNone);
}

// ---- State ---------------------------------------------------------------------------------

const WindowStack& CurrentWindowStack() {
    return stack;
}

const PendingError& CurrentPendingError() {
    return pending;
}

void SetPendingError(int code) {
    pending.code = code;
    pending.text = ErrorMessage(code);
}

const char* ErrorMessage(int code) {
    switch (code) {
    case ErrorTooManyItems:
        return "Too much open items";
    case ErrorDoesNotFit:
        return "item does not fit in screen";
    case ErrorNoHeap:
        return "no more space on heap";
    case ErrorNotTopItem:
        return "trying to remove non-top item";
    case ErrorDirectory:
        return "DIR error";
    case ErrorIntegerConversion:
        return "Error in integer conversion";
    case ErrorRealConversion:
        return "Error in real conversion";
    default:
        return "";
    }
}

void SetItemMemoryLimit(long bytes) {
    itemMemoryLimit = bytes;
}

void ResetWindowStack() {
    for (int k = stack.count; k >= 1; k--)
        FreeScreenRect(stack.items[k].savedScreen);
    stack = WindowStack{};
    SetPendingError(ErrorNone);
}

// ---- Text breaking -------------------------------------------------------------------------

int BreakText(const std::string& text, int lineWidth, std::string lines[MaxTextLines + 1]) {
    std::size_t n = lineWidth < 1 ? 1 : static_cast<std::size_t>(lineWidth);
    std::string rest = text;
    int count = 0;
    while (rest.size() > n && count < MaxTextLines - 1) {
        // 0-based index of the last blank at or before position n; none: cut the word at n.
        std::size_t blank = rest.find_last_of(' ', n - 1);
        if (blank == std::string::npos) {
            lines[++count] = rest.substr(0, n);
            rest.erase(0, rest[n] == ' ' ? n + 1 : n); // a blank right after the cut is the break
        } else {
            lines[++count] = rest.substr(0, blank);
            rest.erase(0, blank + 1);
        }
    }
    lines[++count] = rest.substr(0, n);
    return count;
}
