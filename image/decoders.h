// The three decoders behind DecodeImage and what they share: the check of the header's
// dimensions against the limits, and the allocation of the picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image_reader.h"

// Refuses an image before its pixels are allocated: no pixels, beyond the limits, or more
// pixel data (storedBytes, as the file would unpack) than a file of fileBytes can hold.
Problem CheckImageSize(std::uint64_t width, std::uint64_t height, std::uint64_t storedBytes,
                       std::size_t fileBytes, const ImageLimits& limits);
// Sets the size and takes the pixel memory; OutOfMemory when it cannot be had.
Problem AllocateImage(GreyImage& image, int width, int height);

Problem DecodeTiff(const std::uint8_t* data, std::size_t size, GreyImage& into,
                   const ImageLimits& limits);
Problem DecodePng(const std::uint8_t* data, std::size_t size, GreyImage& into,
                  const ImageLimits& limits);
Problem DecodeJpeg(const std::uint8_t* data, std::size_t size, GreyImage& into,
                   const ImageLimits& limits);
