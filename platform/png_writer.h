// PNG pictures of the framebuffer: 8-bit RGB, no alpha, written with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/problem.h"

namespace gfx {
struct FrameView;
}

namespace pngfile {

// Encodes width x height RGB pixels (3 bytes each, row after row) as a PNG file image into
// out. Returns false when libpng fails or the size is not positive.
bool EncodeRgb(int width, int height, const std::uint8_t* rgb, std::string& out);
// The frame's colour numbers through its colours as RGB.
std::vector<std::uint8_t> FrameToRgb(const gfx::FrameView& frame);
// Writes the frame as an RGB PNG to path with the safe writer (platform/files.h): the previous
// file is replaced only once the new one is complete. Invalid "no picture to write" when the
// frame is empty, Invalid "cannot be encoded" when libpng fails, or the writer's CannotWrite.
Problem WriteFrame(const std::string& path, const gfx::FrameView& frame);
// Reads any PNG as 8-bit RGB (3 bytes a pixel); false when it cannot be read.
bool ReadRgb(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgb);

} // namespace pngfile
