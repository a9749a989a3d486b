// Drawing a gel photo on the scanned-gel screen (see photo_display.h). The strength of a pixel
// is its signal (bands high) above the local background and three times the noise, as a part
// of the way to the photo's strongest bands (the 99.9th percentile of what stands above).
#include "scan/photo_display.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "image/gel_analysis.h"
#include "image/profile_math.h"
#include "platform/graphics.h"

bool DitheredOn(double v, int x, int y) {
    static const int Bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return std::sqrt(std::clamp(v, 0.0, 1.0)) > (Bayer[y & 3][x & 3] + 0.5) / 16;
}

void ShowPhoto(const GreyImage& photo, const ScanLayout& layout, int standard, int border) {
    const bool bright = BandsAreBright(photo);
    auto signal = [&](int x, int y) -> double {
        const double v = photo.At(x, y);
        return bright ? v : 65535 - v;
    };
    // The background: the median of the signal in cells of about 64 x 64 pixels, between their
    // centres interpolated, so that a gradient or vignetting stays background; above it three
    // times the noise of a shown pixel's mean, and at least one level of the photo's samples,
    // is still background.
    const int cellsX = std::max(1, photo.width / 64), cellsY = std::max(1, photo.height / 64);
    std::vector<double> levels(static_cast<std::size_t>(cellsX) * cellsY);
    std::vector<double> cell;
    for (int cy = 0; cy < cellsY; ++cy)
        for (int cx = 0; cx < cellsX; ++cx) {
            cell.clear();
            for (int y = cy * photo.height / cellsY; y < (cy + 1) * photo.height / cellsY; y += 2)
                for (int x = cx * photo.width / cellsX; x < (cx + 1) * photo.width / cellsX; x += 2)
                    cell.push_back(signal(x, y));
            levels[static_cast<std::size_t>(cy) * cellsX + cx] = Quantile(cell, 0.5);
        }
    auto backgroundAt = [&](double x, double y) {
        const double fx = std::clamp(x * cellsX / photo.width - 0.5, 0.0, cellsX - 1.0);
        const double fy = std::clamp(y * cellsY / photo.height - 0.5, 0.0, cellsY - 1.0);
        const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
        const int x1 = std::min(x0 + 1, cellsX - 1), y1 = std::min(y0 + 1, cellsY - 1);
        const double tx = fx - x0, ty = fy - y0;
        auto at = [&](int cx, int cy) { return levels[static_cast<std::size_t>(cy) * cellsX + cx]; };
        return (1 - ty) * ((1 - tx) * at(x0, y0) + tx * at(x1, y0)) + ty * ((1 - tx) * at(x0, y1) + tx * at(x1, y1));
    };
    std::vector<double> above, differences;
    const std::size_t count = photo.pixels.size();
    const std::size_t step = std::max<std::size_t>(1, count / 100000);
    for (std::size_t i = 0; i + 1 < count; i += step) {
        const int x = static_cast<int>(i % static_cast<std::size_t>(photo.width));
        const int y = static_cast<int>(i / static_cast<std::size_t>(photo.width));
        above.push_back(signal(x, y) - backgroundAt(x, y));
        differences.push_back(std::fabs(static_cast<double>(photo.pixels[i + 1]) - photo.pixels[i]));
    }
    const std::uint64_t width = static_cast<std::uint64_t>(photo.width);
    const std::uint64_t height = static_cast<std::uint64_t>(photo.height);
    const std::uint64_t w = layout.availableWidth > 1 ? layout.availableWidth : 1;
    const std::uint64_t h = layout.availableHeight > 1 ? layout.availableHeight : 1;
    const double level = 65535.0 / ((1u << std::clamp(photo.sourceBits, 1, 16)) - 1);
    const double pixelsShown = std::max(1.0, static_cast<double>(width) / w) * std::max(1.0, static_cast<double>(height) / h);
    const double noise = 1.4826 * Quantile(differences, 0.5) / std::sqrt(2.0);
    const double floor = std::max(3 * noise / std::sqrt(pixelsShown), level);
    const double top = std::max(floor + 1, Quantile(above, 0.999));

    // The columns shown, and the first column each stands for (the one after the column shown
    // before it).
    std::vector<std::uint32_t> columns;
    for (std::uint64_t c; (c = ShownPixel(columns.size(), width, w)) <= width;)
        columns.push_back(static_cast<std::uint32_t>(c - 1));
    std::uint64_t shownRows = 0, firstRow = 0;
    for (std::uint64_t j; (j = ShownPixel(shownRows, height, h)) <= height;) {
        const std::uint64_t lastRow = j - 1;
        ++shownRows;
        const int y = layout.topMargin + static_cast<int>(shownRows);
        std::uint32_t firstColumn = 0;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            double sum = 0;
            for (std::uint64_t r = firstRow; r <= lastRow; ++r)
                for (std::uint32_t c = firstColumn; c <= columns[k]; ++c) sum += signal(static_cast<int>(c), static_cast<int>(r));
            const double mean = sum / ((lastRow - firstRow + 1) * (columns[k] - firstColumn + 1));
            const double rest = mean - backgroundAt(0.5 * (firstColumn + columns[k]), 0.5 * (firstRow + lastRow));
            const int x = layout.leftMargin + static_cast<int>(k) + 1;
            if (DitheredOn((rest - floor) / (top - floor), x, y)) gfx::PutPixel(x, y, standard);
            firstColumn = columns[k] + 1;
        }
        firstRow = lastRow + 1;
    }
    gfx::SetColor(border);
    gfx::Rectangle(layout.leftMargin, layout.topMargin, layout.leftMargin + static_cast<int>(columns.size()),
                   layout.topMargin + static_cast<int>(shownRows));
}
