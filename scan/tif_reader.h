// Reader of the TIF files of scanned gels: the header and first image directory, and the rows
// of a bilevel, uncompressed image, read one at a time so that nothing the size of the image
// is held. Every read is checked against the end of the file.
//
// Format (TIFF 6.0 subset): bytes 0-1 "II" (little-endian; anything else is read as
// big-endian), bytes 2-3 not tested, bytes 4-7 the offset of the first image file directory.
// A directory is a 16-bit entry count followed by 12-byte entries: tag (16), type (16), count
// (32), value field (4 bytes; the value itself when it fits, else the offset of the values).
// Tags read: 256 ImageWidth, 257 ImageLength, 258 BitsPerSample (default 1), 259 Compression
// (default 1), 262 PhotometricInterpretation (read, not used), 266 FillOrder (default 1),
// 273 StripOffsets, 277 SamplesPerPixel (default 1), 278 RowsPerStrip (default: all rows),
// 279 StripByteCounts (optional). Rows are (ImageWidth - 1) div 8 + 1 bytes, packed within
// their strip; FillOrder 1 puts the first pixel in the most significant bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/problem.h"

// The reasons of the problems of a TIF file, as the user is told them.
inline constexpr const char* TifCannotOpen = "TIF-file cannot be opened"; // Unreadable
// NotRegular: a FIFO or device, never opened.
inline constexpr const char* TifNotRegular = "TIF-file is not a regular file";
inline constexpr const char* TifDamaged = "TIF-file is damaged or cut short";      // Invalid
inline constexpr const char* TifCompressed = "compressed TIF-files not supported"; // Unsupported
inline constexpr const char* TifNotBilevel =
    "color or greyscale TIF-files not supported"; // Unsupported

// Where a list of 16- or 32-bit values lies (StripOffsets, StripByteCounts).
struct TifValueList {
    bool present = false;
    std::uint16_t type = 0;   // 3 SHORT or 4 LONG
    std::uint32_t count = 0;  // number of values
    std::uint64_t offset = 0; // file offset of the first value (inside the entry when they fit)
};

// The header state of one file.
struct TifHeader {
    bool intelOrder = false;
    std::uint32_t directoryOffset = 0;
    std::uint16_t entryCount = 0;
    std::uint32_t imageWidth = 0;
    std::uint32_t imageLength = 0;
    std::uint16_t bitsPerSample = 1;
    std::uint16_t compression = 1;
    std::uint16_t photometricInterpretation = 0;
    std::uint16_t fillOrder = 1;
    std::uint16_t samplesPerPixel = 1;
    std::uint32_t rowsPerStrip = 0; // 0 until read: all rows in one strip
    TifValueList stripOffsets;
    TifValueList stripByteCounts;
};

// An open TIF file. Owns its descriptor from OpenTif to CloseTif.
struct TifFile {
    int descriptor = -1;
    std::uint64_t size = 0;
    TifHeader header;
    std::uint32_t bytesPerRow = 0;
    std::uint32_t rowsPerStrip = 0; // as used: 1..imageLength
    // A small window of the file for the directory and the strip lists.
    std::vector<std::uint8_t> window;
    std::uint64_t windowStart = 0;
    // The strip the last row came from.
    std::uint32_t currentStrip = UINT32_MAX;
    std::uint64_t currentStripOffset = 0;
    // Reads made from the file so far and the bytes they gave (the cost of opening and
    // showing it).
    std::uint64_t reads = 0;
    std::uint64_t bytesRead = 0;
};

// Opens name and reads its header and first directory; without a problem the image is
// bilevel, uncompressed, holds at least one row and column, every strip it needs lies inside
// the file, and the file holds as many bytes as the rows need (strips that share their bytes to
// claim more rows than that are TifDamaged). A directory that does not fit is TifDamaged. A file
// both compressed and not bilevel is TifNotBilevel; the strips are checked only for a file that
// passes both. The file stays open (also after a failure, when it could be opened); CloseTif
// closes it.
Problem OpenTif(const std::string& name, TifFile& file);
// Reads row j (1..imageLength) into row (bytesPerRow bytes). False when the file cannot
// give it (it changed or failed since it was opened).
bool ReadTifRow(TifFile& file, std::uint32_t j, std::uint8_t* row);
// Reads bytes first .. first + n - 1 of row j into part; false as for ReadTifRow, and when they
// do not lie inside the row.
bool ReadTifRowPart(TifFile& file, std::uint32_t j, std::uint32_t first, std::uint32_t n,
                    std::uint8_t* part);
void CloseTif(TifFile& file);

// Pixel column (0 = first) of a row as read: FillOrder 1 puts the first pixel in the most
// significant bit, any other FillOrder in the least significant one.
inline bool TifBit(const std::uint8_t* row, std::uint32_t column, std::uint16_t fillOrder) {
    unsigned bit = column & 7;
    unsigned mask = fillOrder == 1 ? 0x80u >> bit : 1u << bit;
    return (row[column >> 3] & mask) != 0;
}

// The 16- and 32-bit values at p in the file's byte order.
std::uint16_t TifGet16(const std::uint8_t* p, bool intelOrder);
std::uint32_t TifGet32(const std::uint8_t* p, bool intelOrder);
