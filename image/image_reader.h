// Reading gel photographs: TIFF through libtiff, PNG through libpng, JPEG through
// libjpeg-turbo, told apart by their first bytes and all turned into one GreyImage.
//
// TIFF: 1, 2, 4, 8 or 16-bit unsigned samples, grey (min-is-black or min-is-white), RGB or
// palette, chunky or planar, in strips or tiles, any compression libtiff decodes; other
// photometrics libtiff can show as RGBA (YCbCr, CMYK, ...) through its RGBA interface at 8
// bits. Only the first image of a multi-page file is read. PNG: every colour type and depth,
// interlaced or not; the alpha channel is left out. JPEG: grey, YCbCr, RGB and CMYK, baseline
// and progressive; a warning of damaged data (a file cut short) is a failure. Colour becomes
// luminance (grey_image.h). A 16-bit file whose samples use only every 16th or 257th level (a
// 12- or 8-bit camera's frame saved at 16 bits) counts as of 12 or 8 bits.
//
// Memory is bounded: the header is checked before any pixel memory is taken (capacities.h): an
// image of more than MaxImagePixels, a side beyond MaxImageSide, or pixel data that would
// unpack to more than MaxExpansion times the file's size is refused with TooLarge or Invalid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/capacities.h"
#include "image/grey_image.h"
#include "platform/problem.h"

// The limits a read is held to; tests and the fuzz target use smaller ones.
struct ImageLimits {
    std::uint64_t maxPixels = MaxImagePixels;
    std::uint32_t maxSide = MaxImageSide;
};

// The format the first bytes of a file announce.
enum class ImageFormat { None, Tiff, Png, Jpeg };
ImageFormat DetectImageFormat(const std::uint8_t* data, std::size_t size);

// Decodes the bytes of an image file into `into`, which is changed only on success. NoHeader
// for bytes that start as none of the three formats; the reason names what is wrong.
Problem DecodeImage(const std::uint8_t* data, std::size_t size, GreyImage& into,
                    const ImageLimits& limits = {});

// Reads the file (at most MaxImageFileBytes) and decodes it; the file's name is not in the
// reason (callers put it in front with Within()). `format`, when given, gets the format the
// file's first bytes announce, also when it cannot be decoded (None when it cannot be read).
Problem ReadImage(const std::string& path, GreyImage& into, const ImageLimits& limits = {},
                  ImageFormat* format = nullptr);
