// Text of the graphics layer: the 8 x 8 bitmap font at sizes 1 to 10, and the stroked fonts,
// drawn here by scaling the same bitmaps into each font's own cell. Text is clipped pixel by
// pixel, so a string crossing the clip edge is drawn in part.
#include <algorithm>
#include <cstring>

#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "platform/graphics_internal.h"

namespace gfx {

using namespace detail;

namespace {

// Cell of a stroked font at size 4, its natural size.
struct FontCell {
    int width, height;
};
constexpr FontCell kStrokedCells[5] = {
    {8, 8}, {14, 24}, {6, 10}, {13, 24}, {16, 24}}; // default, triplex, small, sans, gothic

// Scale of sizes 1 to 10 of a stroked font relative to size 4, as a fraction.
constexpr int kSizeMult[11] = {1, 3, 2, 3, 1, 4, 5, 2, 5, 3, 4};
constexpr int kSizeDiv[11] = {1, 5, 3, 4, 1, 3, 3, 1, 2, 1, 1};

int Scaled(int base, int mult, int div) {
    long long v = static_cast<long long>(base) * mult / std::max(div, 1);
    return static_cast<int>(std::clamp<long long>(v, 1, 1024));
}

// Draws one character with its cell's top-left corner at absolute (x, y), horizontally; or
// (vertical) rotated a quarter turn counter-clockwise into the box x .. x + h - 1,
// y .. y + w - 1, its top to the left.
void DrawChar(unsigned char code, int x, int y, int w, int h, bool vertical) {
    const std::uint8_t* rows = GlyphRows(code);
    auto colour = static_cast<std::uint8_t>(g.colour);
    for (int py = 0; py < h; ++py) {
        std::uint8_t bits = rows[py * 8 / h];
        if (bits == 0) continue;
        for (int px = 0; px < w; ++px) {
            if (!((bits >> (7 - px * 8 / w)) & 1)) continue;
            int sx = vertical ? x + py : x + px;
            int sy = vertical ? y + w - 1 - px : y + py;
            if (InClip(sx, sy)) PixelAt(sx, sy) = colour;
        }
    }
}

// Offset of a box of the given extent from the reference point under a justification.
int Justify(int extent, int how) {
    if (how == CENTERTEXT) return -extent / 2;
    if (how == RIGHTTEXT) return -extent;
    return 0;
}

void DrawText(int x, int y, const char* text) {
    int w, h;
    CharCell(w, h);
    int n = static_cast<int>(std::strlen(text));
    long long length = static_cast<long long>(n) * w;
    int len = static_cast<int>(std::min<long long>(length, 1 << 24));
    bool vertical = g.text.direction == VERTDIR;
    // Horizontal: width len, height h. Vertical: width h, height len.
    int boxW = vertical ? h : len, boxH = vertical ? len : h;
    int x0 = x + Justify(boxW, g.text.horiz);
    // Vertical justification: TOPTEXT puts the box below the point, BOTTOMTEXT above it.
    int y0 = y;
    if (g.text.vert == CENTERTEXT) y0 = y - boxH / 2;
    if (g.text.vert == BOTTOMTEXT) y0 = y - boxH;
    for (int i = 0; i < n; ++i) {
        auto code = static_cast<unsigned char>(text[i]);
        long long cx = vertical ? x0 : static_cast<long long>(x0) + static_cast<long long>(i) * w;
        long long cy =
            vertical ? static_cast<long long>(y0) + len - static_cast<long long>(i + 1) * w : y0;
        // Skip cells entirely outside the clip rectangle.
        long long cw = vertical ? h : w, chh = vertical ? w : h;
        if (cx > g.clip.right || cy > g.clip.bottom || cx + cw <= g.clip.left ||
            cy + chh <= g.clip.top)
            continue;
        DrawChar(code, static_cast<int>(cx), static_cast<int>(cy), w, h, vertical);
    }
}

} // namespace

namespace detail {

void CharCell(int& width, int& height) {
    int font = std::clamp(g.text.font, 0, 4);
    int size = g.text.charsize;
    if (font == DEFAULTFONT) {
        size = std::clamp(size, 1, 10);
        width = height = 8 * size;
        return;
    }
    const FontCell& c = kStrokedCells[font];
    if (size == USERCHARSIZE) {
        width = Scaled(c.width, g.multX, g.divX);
        height = Scaled(c.height, g.multY, g.divY);
        return;
    }
    size = std::clamp(size, 1, 10);
    width = Scaled(c.width, kSizeMult[size], kSizeDiv[size]);
    height = Scaled(c.height, kSizeMult[size], kSizeDiv[size]);
}

} // namespace detail

int TextWidth(const char* text) {
    if (text == nullptr) return 0;
    int w, h;
    CharCell(w, h);
    long long n = static_cast<long long>(std::strlen(text)) * w;
    return static_cast<int>(std::min<long long>(n, 32767));
}

int TextHeight(const char* text) {
    if (text == nullptr) return 0;
    int w, h;
    CharCell(w, h);
    return h;
}

void OutTextXY(int x, int y, const char* text) {
    if (!Ready()) return;
    if (text == nullptr) return;
    DrawText(Coord(x) + g.view.left, Coord(y) + g.view.top, text);
    Touch();
}

void OutText(const char* text) {
    if (!Ready()) return;
    if (text == nullptr) return;
    OutTextXY(g.cpx, g.cpy, text);
    if (g.text.direction == HORIZDIR && g.text.horiz == LEFTTEXT)
        g.cpx = Coord(static_cast<long long>(g.cpx) + TextWidth(text));
}

} // namespace gfx
