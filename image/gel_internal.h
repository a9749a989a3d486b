// What the lane finder and the band finder share: the picture as signal (bands high, whichever
// way round the picture is) and the constants both use.
#pragma once

#include <cstdint>

#include "image/gel_analysis.h"

// The picture with the bands as the high values.
struct Signal {
    const GreyImage& image;
    bool bright;
    double At(int x, int y) const {
        std::uint16_t v = image.At(x, y);
        return bright ? v : 65535.0 - v;
    }
};

// The smallest picture analysed.
inline constexpr int MinGelSide = 32;
// The part of a lane's width, about its centre line, whose pixels make its profile.
inline constexpr double ProfileFill = 0.6;

// The bands of every lane of gel (its lanes' traces found), from their profiles.
void FindBands(const Signal& signal, GelAnalysis& gel);
