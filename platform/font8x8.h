// The 8 x 8 bitmap font of the graphics layer: printable ASCII, arrows 24 to 27, shades 176 to
// 178 and the full block 219. Other character codes are blank.
#pragma once

#include <cstdint>

namespace gfx {

// The 8 rows of a character, top first; bit 7 of each byte is the leftmost pixel.
const std::uint8_t* GlyphRows(unsigned char code);

} // namespace gfx
