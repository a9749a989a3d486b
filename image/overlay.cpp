// Drawing the overlay into an RGB buffer: lines by Bresenham's method, text with the suite's
// 8 x 8 font scaled by whole pixels to the picture's size, each glyph over a dark outline.
#include "image/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "image/image_writer.h"
#include "image/profile_math.h"
#include "platform/font8x8.h"
#include "platform/number_text.h"

namespace {

struct Colour {
    std::uint8_t r, g, b;
};
constexpr Colour Yellow{255, 220, 0}, Cyan{0, 200, 255}, Green{40, 255, 80}, Orange{255, 140, 0},
    Red{255, 50, 50}, Dark{0, 0, 0};

struct Canvas {
    int width, height;
    std::vector<std::uint8_t>& rgb;
    void Put(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::size_t i = 3 * (static_cast<std::size_t>(y) * width + x);
        rgb[i] = c.r;
        rgb[i + 1] = c.g;
        rgb[i + 2] = c.b;
    }
    void Line(double x0, double y0, double x1, double y1, Colour c, int dash = 0) {
        int ax = static_cast<int>(std::lround(x0)), ay = static_cast<int>(std::lround(y0));
        int bx = static_cast<int>(std::lround(x1)), by = static_cast<int>(std::lround(y1));
        int dx = std::abs(bx - ax), dy = -std::abs(by - ay), sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
        int err = dx + dy;
        for (int step = 0;; ++step) {
            if (dash == 0 || (step / dash) % 2 == 0) Put(ax, ay, c);
            if (ax == bx && ay == by) break;
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                ax += sx;
            }
            if (e2 <= dx) {
                err += dx;
                ay += sy;
            }
        }
    }
    // Text with its top-left corner at (x, y), each font pixel `scale` pixels.
    void Text(int x, int y, const std::string& text, Colour c, int scale) {
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t i = 0; i < text.size(); ++i) {
                const std::uint8_t* rows = gfx::GlyphRows(static_cast<unsigned char>(text[i]));
                for (int r = 0; r < 8; ++r)
                    for (int col = 0; col < 8; ++col) {
                        if (!(rows[r] & (0x80 >> col))) continue;
                        int px = x + (static_cast<int>(i) * 6 + col - 1) * scale, py = y + r * scale;
                        for (int a = 0; a < scale; ++a)
                            for (int b = 0; b < scale; ++b) {
                                if (pass == 0) {
                                    for (int ox = -1; ox <= 1; ++ox)
                                        for (int oy = -1; oy <= 1; ++oy) Put(px + a + ox, py + b + oy, Dark);
                                } else {
                                    Put(px + a, py + b, c);
                                }
                            }
                    }
            }
    }
};

std::string SizeText(double kb) {
    return FormatFixed(kb, 0, kb < 1 ? 3 : 2);
}

} // namespace

std::vector<std::uint8_t> DrawOverlay(const GreyImage& image, const GelAnalysis& gel, const Ladder& ladder) {
    std::vector<std::uint8_t> rgb(3 * image.pixels.size());
    // The photo stretched between the darkest and brightest half percent of the gel (a frame
    // round it left out: a white margin would leave a dim gel dim).
    const int left = gel.frame[0], top = gel.frame[1];
    const int right = image.width - 1 - gel.frame[2], bottom = image.height - 1 - gel.frame[3];
    std::vector<double> sample;
    const std::size_t inside = static_cast<std::size_t>(std::max(1, right - left + 1)) * std::max(1, bottom - top + 1);
    const int step = static_cast<int>(std::max<std::size_t>(1, static_cast<std::size_t>(std::sqrt(inside / 200000.0))));
    for (int y = top; y <= bottom; y += step)
        for (int x = left; x <= right; x += step) sample.push_back(image.At(x, y));
    if (sample.empty()) sample.push_back(0);
    std::vector<double> copy = sample;
    const double low = Quantile(copy, 0.005);
    const double high = std::max(low + 1, Quantile(sample, 0.995));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        double v = std::clamp((image.pixels[i] - low) / (high - low), 0.0, 1.0);
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = static_cast<std::uint8_t>(std::lround(v * 255));
    }
    Canvas canvas{image.width, image.height, rgb};
    const int scale = std::max(1, static_cast<int>(std::lround(image.height / 900.0)));
    const int glyph = 8 * scale, advance = 6 * scale;
    for (std::size_t l = 0; l < gel.lanes.size(); ++l) {
        const LaneResult& lane = gel.lanes[l];
        const LaneTrace& t = lane.trace;
        const Colour edge = lane.ladder ? Yellow : Cyan;
        const double half = t.width / 2;
        // The lane's edges within the gel, not on its frame; the dashes of 4 rows, the last
        // cut short, so that none reaches beyond.
        const int first = std::max(t.top, top), last = std::min(t.bottom, bottom - 1);
        for (int y = first; y < last; y += 4) {
            const int end = std::min(y + 4, last);
            canvas.Line(t.CentreAt(y) - half, y, t.CentreAt(end) - half, end, edge, 2);
            canvas.Line(t.CentreAt(y) + half, y, t.CentreAt(end) + half, end, edge, 2);
        }
        const std::string number = (lane.ladder ? "L" : "") + std::to_string(l + 1);
        canvas.Text(static_cast<int>(t.CentreAt(first + 2) - advance * number.size() / 2.0), first + 2, number, edge,
                    scale);
        // Labels stand above their band's line at the lane's left edge, or its right when that
        // would run into the one before; a label with no room is left out.
        double lastLeft = -1e9, lastRight = -1e9;
        for (const Band& b : lane.bands) {
            Colour c = lane.ladder ? Yellow : b.outside ? Red : b.copies > 1 ? Orange : Green;
            const double slope = t.SlopeAt(b.y);
            canvas.Line(b.x - half, b.y + slope * half, b.x + half, b.y - slope * half, c);
            std::string label;
            if (lane.ladder)
                label = b.ladderBand >= 0 ? SizeText(ladder.bands[b.ladderBand].sizeKb) : "?";
            else
                label = SizeText(b.sizeKb) + (b.copies > 1 ? "x" + std::to_string(b.copies) : "");
            const int top = static_cast<int>(b.y) - glyph - 1;
            const int textWidth = advance * static_cast<int>(label.size());
            if (top >= lastLeft + glyph) {
                canvas.Text(static_cast<int>(b.x - half) + 1, top, label, c, scale);
                lastLeft = top;
            } else if (top >= lastRight + glyph) {
                canvas.Text(static_cast<int>(b.x + half) - textWidth - 1, top, label, c, scale);
                lastRight = top;
            }
        }
    }
    return rgb;
}

Problem EncodeOverlay(const GreyImage& image, const GelAnalysis& gel, const Ladder& ladder, std::string& png) {
    std::vector<std::uint8_t> rgb = DrawOverlay(image, gel, ladder);
    return EncodePng(image.width, image.height, PngKind::Rgb8, rgb.data(), png);
}
