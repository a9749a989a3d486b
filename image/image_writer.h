// Writing pictures as image files in memory: PNG (grey 8 or 16 bits, RGB) for the overlay, and
// the TIFF, PNG and JPEG variants that the synthetic gels of the tests and benchmarks are
// saved as (each writer states the options it takes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/grey_image.h"
#include "platform/problem.h"

// PNG through libpng's simplified interface: width x height pixels, rows top to bottom.
enum class PngKind {
    Grey8,  // one byte a pixel
    Grey16, // one std::uint16_t a pixel
    Rgb8,   // three bytes a pixel
};
Problem EncodePng(int width, int height, PngKind kind, const void* pixels, std::string& out);

// The picture as a grey PNG of 8 bits (values divided by 257) or 16.
Problem EncodeGreyPng(const GreyImage& image, int bits, std::string& out);

// How a picture is laid out as TIFF.
enum class TiffColour {
    Grey,     // one sample a pixel, min-is-black
    Inverted, // one sample, min-is-white (the values stored turned round)
    Rgb,      // three samples, each the grey value
    Tinted,   // three samples: the grey tinted orange, as a stain photographed in colour is
    Palette,  // 8-bit indexes into a grey ramp of 256 entries
};
struct TiffOptions {
    int bits = 16; // 8 or 16 (Palette: always 8)
    TiffColour colour = TiffColour::Grey;
    int compression = 1;    // a libtiff COMPRESSION_ value: 1 none, 5 LZW, 8 deflate, 32773 PackBits
    int rowsPerStrip = 0;   // 0: libtiff's default
    int tileSize = 0;       // tiles of this size (a multiple of 16) instead of strips
    bool planar = false;    // RGB and Tinted: one plane a colour
    bool bigEndian = false; // "MM" rather than "II"
    int pages = 1;          // the picture repeated, inverted, in further directories
};
Problem EncodeTiff(const GreyImage& image, const TiffOptions& options, std::string& out);

// The tint of TiffColour::Tinted and of colour JPEGs: the red, green and blue of a grey value.
void TintedRgb(std::uint16_t grey, std::uint16_t rgb[3]);

// JPEG through libjpeg-turbo: grey, or tinted colour (YCbCr), baseline or progressive.
struct JpegOptions {
    int quality = 92;
    bool colour = false;
    bool progressive = false;
    bool fastDct = false; // libjpeg's fast integer DCT (ImageMagick's default): its rounding
                          // leaves a faint ripple of the 8-pixel blocks over the picture
};
Problem EncodeJpeg(const GreyImage& image, const JpegOptions& options, std::string& out);
