// Test fixtures of the scanned-gel tests: bilevel pictures, a small TIF writer that lays the
// file out as the tests need it (byte order, tag types, strips, optional tags) and tells where
// each structure lies, and the standard image tools run without a shell.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/display_process.h"

namespace tiftest {

// A bilevel picture, one bool a pixel, true for a set bit; rows top to bottom.
struct Picture {
    int width = 0, height = 0;
    std::vector<bool> bits;
    bool At(int x, int y) const { return bits[static_cast<std::size_t>(y) * width + x]; }
    void Set(int x, int y, bool on) { bits[static_cast<std::size_t>(y) * width + x] = on; }
};
Picture Blank(int width, int height);
// A pattern with no symmetry that could hide a mirrored or shifted reading.
Picture Pattern(int width, int height);

// How MakeTif writes a file. A field of 0 leaves its tag out (fillOrder, bitsPerSample,
// compression), or takes the whole image as one strip (rowsPerStrip).
struct TifSpec {
    bool intel = true;      // "II", else "MM"
    bool shortSizes = true; // width, length and strip offsets as SHORT, else LONG
    int rowsPerStrip = 0;
    int fillOrder = 0;
    int bitsPerSample = 1;
    int compression = 1;
    bool byteCounts = true;      // write StripByteCounts
    int entryCountOverride = -1; // written as the entry count instead of the true one
};

// Where MakeTif put each structure: header, directory, its entries, the strip lists, pixels.
struct TifLayout {
    std::size_t directory = 0; // the entry count
    std::size_t entries = 0;   // first entry
    std::size_t entryCount = 0;
    std::size_t stripLists = 0; // offsets (and byte counts) of several strips
    std::size_t pixels = 0;
    std::size_t end = 0;
};

// The file's bytes: header, directory, strip lists, then the strips; rows packed MSB first
// (LSB first with FillOrder 2), the surplus bits of a row's last byte clear.
std::string MakeTif(const Picture& picture, const TifSpec& spec = {}, TifLayout* layout = nullptr);

// The picture as a binary PBM (1 = black), for the image tools.
std::string MakePbm(const Picture& picture);

// A greyscale picture as binary PGM (maxValue 255 or 65535), or as PPM with every pixel the
// same grey in each channel when colour is set.
std::string MakeGreyPnm(int width, int height, const std::vector<unsigned>& values,
                        unsigned maxValue, bool colour = false);

// Runs a tool (found along PATH, no shell); false with GTEST_SKIP-able reason when the tool is
// not installed. A tool that is there but fails fails the test.
bool HaveTool(const std::string& name);
void RunTool(const std::vector<std::string>& arguments);

// The picture the reader gives for a file (every row through ReadTifRow), or a failure.
::testing::AssertionResult ReadPicture(const std::string& path, Picture& picture);

} // namespace tiftest

// Skips the running test when a tool is not installed.
#define REQUIRE_TOOL(name)                                                                         \
    do {                                                                                           \
        if (!tiftest::HaveTool(name)) GTEST_SKIP() << name << " is not installed";                 \
    } while (0)
