// Capacities of the gel-photo layer: the largest image it takes, the limits that refuse a
// decompression bomb before memory is taken, and the most lanes and bands it reports.
#pragma once

#include <cstddef>
#include <cstdint>

// The image is held whole, as 16-bit grey (2 bytes a pixel), because lanes are followed in
// strips over the whole height and the overlay is drawn over the whole picture. 40 million
// pixels (80 MB held) is well above the largest gel imagers (about 25 million pixels); a
// 20000 x 20000 picture (400 million) is refused before any pixel memory is taken.
inline constexpr std::uint64_t MaxImagePixels = 40'000'000;
// No side longer than this, whatever the pixel count.
inline constexpr std::uint32_t MaxImageSide = 32768;
// Largest image file read: an uncompressed 16-bit RGB TIFF of MaxImagePixels is 240 MB.
inline constexpr std::size_t MaxImageFileBytes = std::size_t{256} << 20;
// A file whose pixel data would unpack to more than this many times its own size (plus
// ExpansionAllowance) claims more than any compression in use gives (deflate at most about
// 1000:1, LZW about 2700:1, baseline JPEG a few hundred): it is refused from its header.
inline constexpr std::uint64_t MaxExpansion = 4000;
inline constexpr std::uint64_t ExpansionAllowance = std::uint64_t{16} << 20;
// Most memory a decoding library may take in one piece (libtiff) or in all (libjpeg: the
// coefficients of a progressive JPEG are held whole).
inline constexpr std::size_t MaxDecoderMemory = std::size_t{320} << 20;
// A progressive JPEG of more scans than this is refused (each scan passes over the whole
// picture: thousands of empty scans would take minutes).
inline constexpr int MaxJpegScans = 500;

// Lanes a picture may show, and bands reported in one lane.
inline constexpr int MaxGelLanes = 64;
inline constexpr int MaxLaneBands = 100;
// Sizes a ladder may list.
inline constexpr int MaxLadderSizes = 40;
