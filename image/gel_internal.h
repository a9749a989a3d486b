// What the lane finder and the band finder share: the picture as signal (bands high, whichever
// way round the picture is) and the constants both use.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "image/gel_analysis.h"

// The part of the picture that shows the gel: columns left..right, rows top..bottom, and in
// each row from rowLeft to rowRight when they are given (the corners a picture editor fills
// when it turns a photo). Outside it lies a frame (a scanner's margin, a tray's edge), read as
// the gel's background.
struct GelArea {
    int left = 0, top = 0, right = -1, bottom = -1;
    std::vector<int> rowLeft, rowRight; // a row's first and last column, or empty
    double background = 0;              // the signal the frame is read as
    int First(int y) const { return rowLeft.empty() ? left : rowLeft[y]; }
    int Last(int y) const { return rowRight.empty() ? right : rowRight[y]; }
    bool Inside(int x, int y) const { return y >= top && y <= bottom && x >= First(y) && x <= Last(y); }
};

// The picture with the bands as the high values.
struct Signal {
    const GreyImage& image;
    bool bright;
    GelArea area;
    double At(int x, int y) const {
        if (!area.Inside(x, y)) return area.background;
        std::uint16_t v = image.At(x, y);
        return bright ? v : 65535.0 - v;
    }
    // Row y whole into out (width values): At() for every column, without its tests.
    void RowInto(int y, double* out) const {
        const int w = image.width;
        if (y < area.top || y > area.bottom) {
            std::fill(out, out + w, area.background);
            return;
        }
        const std::uint16_t* in = image.Row(y);
        const int first = area.First(y), last = area.Last(y);
        std::fill(out, out + first, area.background);
        for (int x = first; x <= last; ++x) out[x] = bright ? in[x] : 65535.0 - in[x];
        std::fill(out + last + 1, out + w, area.background);
    }
};

// The smallest picture analysed.
inline constexpr int MinGelSide = 32;
// The part of a lane's width, about its centre line, whose pixels make its profile.
inline constexpr double ProfileFill = 0.6;

// The bands of every lane of gel (its lanes' traces found), from their profiles.
void FindBands(const Signal& signal, GelAnalysis& gel);
