// The picture every reader of the gel-photo layer gives: one 16-bit grey value a pixel, the
// brightness as stored (colour turned to luminance, a "min-is-white" file turned round), rows
// top to bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct GreyImage {
    int width = 0, height = 0;
    std::vector<std::uint16_t> pixels; // width * height values, 0 (black) .. 65535 (white)
    int sourceBits = 16;               // bits a sample in the file: 8-bit values are scaled by 257
                                       // (a 16-bit file counts the bits its samples use)
    bool sourceColour = false;         // the file held colour (or a palette), now luminance
    std::string format;                // "TIFF", "PNG" or "JPEG"

    std::uint16_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    std::uint16_t* Row(int y) {
        return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
    const std::uint16_t* Row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
};

// Luminance of an RGB pixel of 16-bit samples by the weights of ITU-R BT.601 (as JPEG's own
// grey conversion uses), rounded.
inline std::uint16_t Luminance(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return static_cast<std::uint16_t>((19595u * r + 38470u * g + 7471u * b + 32768u) >> 16);
}
