// The TIF image on the 640 x 480 scanned-gel screen: natural size with its frame, the even
// reduction of rows and columns, FillOrder 2 and both byte orders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scan/tif_display.h"
#include "tests/scan/tif_support.h"
#include "tests/support/files.h"
#include "tests/support/graphics_fixture.h"

using namespace tiftest;
using gfxtest::At;

namespace {

constexpr int Standard = 15, Border = 4;

class TifScreen : public gfxtest::Screen {
  protected:
    void SetUp() override {
        gfxtest::Screen::SetUp();
        dir = testsupport::FreshFolder("zuben_scan") + "/";
        layout = CurrentScanLayout();
    }
    // Shows the file's bytes on a cleared screen.
    Problem Show(const std::string& bytes) {
        gfx::ClearDevice();
        testsupport::WriteFile(dir + "image.tif", bytes);
        TifFile file;
        Problem status = OpenTif(dir + "image.tif", file);
        if (!status) status = ShowTifImage(file, layout, Standard, Border);
        CloseTif(file);
        return status;
    }
    std::string dir;
    ScanLayout layout;
};

TEST(ScanLayoutTest, TheMeasuresOfA640By480Screen) {
    ScanLayout s = ComputeScanLayout(639, 479);
    EXPECT_EQ(s.availableWidth, 627);
    EXPECT_EQ(s.availableHeight, 425);
    EXPECT_EQ(s.bottomMargin, 47);
    EXPECT_EQ(s.promptX, 319);
    EXPECT_EQ(s.promptY, 455);
}

TEST_F(TifScreen, ASmallImageShowsAtNaturalSizeFramed) {
    const Picture p = Pattern(20, 10);
    ASSERT_EQ(Show(MakeTif(p)).reason, "");
    // The frame runs round the 24 shown columns and 10 rows, over the last of each.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 23; ++x) // the row's last byte has 4 surplus (clear) bits
            ASSERT_EQ(At(6 + x, 6 + y), x < 20 && p.At(x, y) ? Standard : 0u) << x << "," << y;
    EXPECT_EQ(gfxtest::Count(5, 5, 29, 5, Border), 25);
    EXPECT_EQ(gfxtest::Count(5, 15, 29, 15, Border), 25);
    EXPECT_EQ(gfxtest::Count(5, 5, 5, 15, Border), 11);
    EXPECT_EQ(gfxtest::Count(29, 5, 29, 15, Border), 11);
    EXPECT_EQ(gfxtest::Lit(), gfxtest::Count(6, 6, 25, 14, Standard) + 25 * 2 + 9 * 2);
}

TEST_F(TifScreen, A640WideImageLosesThirteenColumnsEvenlySpread) {
    // One image per column, only that column set: where does it show?
    std::vector<int> shownAt(640, -1);
    for (int c = 0; c < 640; ++c) {
        Picture p = Blank(640, 2); // the second row lies under the frame
        p.Set(c, 0, true);
        ASSERT_EQ(Show(MakeTif(p)).reason, "");
        for (int x = 6; x <= 5 + 627; ++x)
            if (At(x, 6) == Standard) shownAt[c] = x;
    }
    EXPECT_EQ(gfxtest::Count(5, 5, 632, 5, Border), 628); // the frame is 627 columns wide
    // Kept columns show in order without gaps at 6..631; the 627th lies under the frame's
    // right edge at 632, so it is not seen either.
    std::vector<int> unseen;
    int next = 6;
    for (int c = 0; c < 640; ++c) {
        if (shownAt[c] < 0) {
            unseen.push_back(c);
            continue;
        }
        EXPECT_EQ(shownAt[c], next) << "column " << c;
        next++;
    }
    EXPECT_EQ(next, 632);
    ASSERT_EQ(unseen.size(), 14u);
    // The 627th kept column is 639 (0-based 638); the 13th dropped one the last, 639.
    EXPECT_EQ(unseen[12], 638);
    EXPECT_EQ(unseen[13], 639);
    int previous = -1;
    unseen.erase(unseen.begin() + 12);
    for (int c : unseen) {
        EXPECT_GE(c - previous, 49) << "dropped column " << c;
        EXPECT_LE(c - previous, 50) << "dropped column " << c;
        previous = c;
    }
}

TEST_F(TifScreen, RowsAreDroppedEvenlyToTheAvailableHeight) {
    // 850 rows onto 425: every second row shows, starting with the first; the last shown
    // lies under the frame.
    for (bool oddRowsSet : {true, false}) {
        Picture p = Blank(16, 850);
        for (int y = 0; y < 850; ++y)
            for (int x = 0; x < 16; ++x)
                p.Set(x, y, (y % 2 == 0) == oddRowsSet); // y = 0 is the first row
        ASSERT_EQ(Show(MakeTif(p, {.rowsPerStrip = 100})).reason, "");
        EXPECT_EQ(gfxtest::Count(6, 6, 20, 429, Standard), oddRowsSet ? 15 * 424 : 0);
        EXPECT_EQ(gfxtest::Count(5, 430, 21, 430, Border), 17); // the bottom of the frame
    }
}

TEST_F(TifScreen, FillOrder2ReversesEachGroupOfEight) {
    const Picture p = Pattern(32, 6);
    TifLayout l;
    std::string msbFirst = MakeTif(p, {.fillOrder = 1}, &l);
    std::string lsbFirst = msbFirst;
    // The same bytes, FillOrder 2: the entry after Photometric holds the fill order.
    std::size_t entry = l.entries + 12 * 5;
    ASSERT_EQ(static_cast<unsigned char>(lsbFirst[entry]), 266 & 0xFF);
    lsbFirst[entry + 8] = 2;
    ASSERT_EQ(Show(msbFirst).reason, "");
    std::vector<unsigned> first;
    // Three groups of eight, clear of the frame.
    for (int y = 6; y < 11; ++y)
        for (int x = 6; x < 30; ++x)
            first.push_back(At(x, y));
    ASSERT_EQ(Show(lsbFirst).reason, "");
    std::size_t k = 0;
    for (int y = 6; y < 11; ++y)
        for (int x = 6; x < 30; ++x, ++k) {
            int group = (x - 6) / 8, bit = (x - 6) % 8;
            ASSERT_EQ(At(6 + 8 * group + 7 - bit, y), first[k]) << x << "," << y;
        }
}

TEST_F(TifScreen, BigEndianWithShortTagsShowsLikeLittleEndian) {
    const Picture p = Pattern(700, 500);
    ASSERT_EQ(Show(MakeTif(p)).reason, "");
    std::vector<unsigned> little;
    for (int y = 0; y <= 479; ++y)
        for (int x = 0; x <= 639; ++x)
            little.push_back(At(x, y));
    ASSERT_EQ(Show(MakeTif(p, {.intel = false, .rowsPerStrip = 33})).reason, "");
    std::size_t k = 0, differ = 0;
    for (int y = 0; y <= 479; ++y)
        for (int x = 0; x <= 639; ++x)
            differ += At(x, y) != little[k++];
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(gfxtest::Count(6, 6, 632, 430, Standard), 0);
}

TEST_F(TifScreen, AFileCutShortAfterOpeningIsDamagedNotDrawnOn) {
    testsupport::WriteFile(dir + "image.tif", MakeTif(Pattern(64, 400)));
    TifFile file;
    ASSERT_EQ(OpenTif(dir + "image.tif", file).reason, "");
    std::filesystem::resize_file(dir + "image.tif", 600);
    EXPECT_EQ(ShowTifImage(file, layout, Standard, Border).reason, TifDamaged);
    CloseTif(file);
}

// A file that claims rows of 2^32 - 1 pixels (512 MB each; the file is sparse): of each row
// only the bytes around the 627 columns shown are read, not the row, so the work and the memory
// are bounded by the screen. Screen column 6 + k shows pixel k x width / 627 (0-based).
TEST_F(TifScreen, ARowWiderThanMemoryIsReadOnlyWhereItIsShown) {
    const std::uint32_t width = 4294967295u, rows = 2;
    const std::uint64_t bytesPerRow = (width - 1) / 8 + 1;
    // The header and directory of a one-strip file with LONG sizes, then the sizes made huge.
    TifLayout at;
    std::string head = MakeTif(Blank(8, 1), {.shortSizes = false, .byteCounts = false}, &at);
    head.resize(at.pixels);
    // Width and length as LONG values in the directory's first two entries.
    auto put32 = [&](std::size_t offset, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) head[offset + k] = static_cast<char>(v >> (8 * k));
    };
    put32(at.entries + 8, width);
    put32(at.entries + 12 + 8, rows);
    const std::uint64_t k313 = 313ull * width / 627;
    const std::string path = dir + "wide.tif";
    testsupport::WriteFile(path, head);
    std::filesystem::resize_file(path, at.pixels + rows * bytesPerRow);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(at.pixels));
        f.put(static_cast<char>(0x80)); // pixel 0 of row 1
        f.seekp(static_cast<std::streamoff>(at.pixels + k313 / 8));
        f.put(static_cast<char>(0x80 >> (k313 % 8)));
    }
    gfx::ClearDevice();
    TifFile file;
    ASSERT_EQ(OpenTif(path, file).reason, "");
    ASSERT_EQ(file.header.imageWidth, width);
    ASSERT_EQ(ShowTifImage(file, layout, Standard, Border).reason, "");
    CloseTif(file);
    EXPECT_EQ(At(6, 6), static_cast<unsigned>(Standard));
    EXPECT_EQ(At(6 + 313, 6), static_cast<unsigned>(Standard));
    EXPECT_EQ(gfxtest::Count(6, 6, 631, 6, Standard), 2);
    EXPECT_EQ(gfxtest::Count(5, 5, 632, 5, Border), 628); // the frame: 627 columns shown
    EXPECT_LT(file.bytesRead, 16u << 20) << "more than the shown columns need was read";
    std::filesystem::remove(path);
}

} // namespace
