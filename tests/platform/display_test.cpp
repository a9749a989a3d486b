// Where the picture lies in the window, how window pixels map back to framebuffer pixels, the
// colour conversion of a present and PNG pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/png_writer.h"
#include "tests/support/safe_writing_cases.h"

namespace {

// Checks the display arithmetic on plain numbers, and the colour conversion and PNG code on small
// frames built by hand. In the layout tests ChooseScale gives a factor for a desktop, PlaceFrame
// gives the rectangle of the picture in a window, and WindowToFrame turns a window pixel back into
// a frame pixel through such a rectangle. The other tests mostly get their frames from MakeFrame,
// which pairs a vector of colour indices with a few table entries. The PNG tests work under
// ZUBEN_BINARY_DIR, each with names of its own.
struct Colour {
    int index;
    std::uint32_t rgb;
};

// A frame over the pixels with the given colours (all others black).
gfx::FrameView MakeFrame(int w, int h, const std::vector<std::uint8_t>& pixels,
                         std::initializer_list<Colour> colours) {
    gfx::FrameView frame;
    frame.width = w;
    frame.height = h;
    // The view borrows the vector's storage, so the vector must outlive the frame and must not be
    // resized while the frame is in use.
    frame.pixels = pixels.data();
    for (const Colour& c : colours)
        frame.rgb[c.index] = c.rgb;
    return frame;
}

TEST(DisplayLayout, ScaleIsTheLargestWholeFactorThatFits) {
    // The tighter side decides: for 640x480 on 1920x1080 the width allows 3 but 1080 / 480 allows
    // only 2. One missing row is enough to lose a step, as 959 < 2 * 480 gives 1. A frame larger
    // than the desktop still gets 1, never 0.
    struct Case {
        int desktopW, desktopH, frameW, frameH, scale;
    } cases[] = {
        {1920, 1080, 640, 480, 2}, {1920, 1050, 640, 480, 2}, {1920, 1080, 1024, 768, 1},
        {3840, 2160, 640, 480, 4}, {1920, 1080, 320, 200, 5}, {1280, 959, 640, 480, 1},
        {1280, 960, 640, 480, 2},  {800, 600, 1024, 768, 1},  {1920, 1080, 640, 350, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(display::ChooseScale(c.desktopW, c.desktopH, c.frameW, c.frameH), c.scale)
            << c.desktopW << "x" << c.desktopH << " " << c.frameW << "x" << c.frameH;
}

TEST(DisplayLayout, PictureIsCentredAtAWholeFactor) {
    // The space left over is halved: (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60. In the
    // last case the height limits the picture, so the width is 640 * 100 / 480 = 133 and x is (640
    // - 133) / 2 = 253, both rounded down.
    struct Case {
        int windowW, windowH, frameW, frameH;
        display::Placement expected;
    } cases[] = {
        {1280, 960, 640, 480, {0, 0, 1280, 960}},
        {1920, 1080, 640, 480, {320, 60, 1280, 960}}, // resized bigger: 2x, letterboxed
        {1400, 1500, 640, 480, {60, 270, 1280, 960}}, // taller than wide
        {640, 480, 640, 480, {0, 0, 640, 480}},
        {320, 480, 640, 480, {0, 120, 320, 240}}, // smaller than 1x: shrunk, aspect kept
        {640, 100, 640, 480, {253, 0, 133, 100}},
    };
    for (const Case& c : cases) {
        display::Placement p = display::PlaceFrame(c.windowW, c.windowH, c.frameW, c.frameH);
        EXPECT_EQ(p.x, c.expected.x) << c.windowW << "x" << c.windowH;
        EXPECT_EQ(p.y, c.expected.y) << c.windowW << "x" << c.windowH;
        EXPECT_EQ(p.w, c.expected.w) << c.windowW << "x" << c.windowH;
        EXPECT_EQ(p.h, c.expected.h) << c.windowW << "x" << c.windowH;
    }
}

TEST(DisplayLayout, WindowPixelsMapExactlyToFramePixels) {
    // Every window pixel of a picture at factor s lands on the frame pixel it shows.
    for (int scale = 1; scale <= 3; ++scale) {
        // The origin is neither zero nor equal in x and y, so a mapping that forgets the offset or
        // swaps the axes fails. At scale 3, window columns 7 to 9 show frame column 0 and column
        // 10 shows column 1.
        display::Placement p{7, 5, 64 * scale, 48 * scale};
        for (int wy = p.y; wy < p.y + p.h; ++wy)
            for (int wx = p.x; wx < p.x + p.w; ++wx) {
                // No valid result is negative, so an output that was never set is noticed.
                int fx = -1, fy = -1;
                display::WindowToFrame(p, 64, 48, wx, wy, fx, fy);
                ASSERT_EQ(fx, (wx - p.x) / scale) << "scale " << scale;
                ASSERT_EQ(fy, (wy - p.y) / scale) << "scale " << scale;
            }
    }
}

TEST(DisplayLayout, LetterboxIsHeldOnTheEdge) {
    display::Placement p{320, 60, 1280, 960};
    // The picture covers columns 320 to 1599 and rows 60 to 1019, so 1600 and 1020 are the first
    // positions outside and are held at 639 and 479. Inside, two window pixels share a frame
    // pixel: 321 still gives 0, 322 gives 1, and row 500 gives (500 - 60) / 2 = 220.
    struct Case {
        int wx, wy, fx, fy;
    } cases[] = {
        {0, 0, 0, 0},        {319, 59, 0, 0},    {1919, 1079, 639, 479}, {1600, 500, 639, 220},
        {320, 1020, 0, 479}, {-50, 500, 0, 220}, {321, 61, 0, 0},        {322, 62, 1, 1},
    };
    for (const Case& c : cases) {
        int fx = -1, fy = -1;
        display::WindowToFrame(p, 640, 480, c.wx, c.wy, fx, fy);
        EXPECT_EQ(fx, c.fx) << c.wx << "," << c.wy;
        EXPECT_EQ(fy, c.fy) << c.wx << "," << c.wy;
    }
}

TEST(DisplayPresent, ConversionUsesTheFrameColours) {
    std::vector<std::uint8_t> pixels = {0, 1, 2, 3, 255, 1};
    gfx::FrameView frame =
        MakeFrame(3, 2, pixels, {{1, 0x123456}, {2, 0xFF0000}, {3, 0x00FF00}, {255, 0xABCDEF}});
    // The pitch is counted in pixels, not bytes: row 1 starts at out[4] although the frame is only
    // 3 wide.
    std::vector<unsigned> out(4 * 2, 0xDEADBEEF); // pitch 4: the last column stays
    display::ConvertFrame(frame, out.data(), 4);
    EXPECT_EQ(out, (std::vector<unsigned>{0, 0x123456, 0xFF0000, 0xDEADBEEF, 0x00FF00, 0xABCDEF,
                                          0x123456, 0xDEADBEEF}));
}

TEST(Png, FrameRoundTrip) {
    std::vector<std::uint8_t> pixels(5 * 3);
    // Five columns against a cycle of four make the rows start with indices 0, 1 and 2, so
    // repeated or shifted rows would show.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i % 4);
    gfx::FrameView frame = MakeFrame(5, 3, pixels, {{1, 0xFF8000}, {2, 0x0000AA}, {3, 0xFFFFFF}});
    std::string path = std::string(ZUBEN_BINARY_DIR) + "/png_round_trip_test.png";
    ASSERT_EQ(pngfile::WriteFrame(path, frame).reason, "");
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(pngfile::ReadRgb(path, w, h, rgb));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(rgb, pngfile::FrameToRgb(frame));
    // Fixed bytes pin the order red, green, blue; the comparison above would still hold if
    // writing, reading and FrameToRgb agreed on another order.
    EXPECT_EQ(rgb[3], 0xFF); // pixel 1: 0xFF8000
    EXPECT_EQ(rgb[4], 0x80);
    EXPECT_EQ(rgb[5], 0x00);
    std::remove(path.c_str());
}

TEST(Png, SnapshotsPassTheCasesOfEveryWriter) {
    std::string dir = std::string(ZUBEN_BINARY_DIR) + "/png_writer_cases";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    safe_writing_test::ExpectSafeWriting(
        [](const std::string& name) {
            std::vector<std::uint8_t> pixels(4, 1);
            // A returned problem counts as true, so the negation reports success to the shared
            // cases. The pixels are local to the call, which is enough because the frame is used
            // only until WriteFrame returns.
            return !pngfile::WriteFrame(name, MakeFrame(2, 2, pixels, {{1, 0x00FF00}}));
        },
        dir);
    std::filesystem::remove_all(dir);
}

TEST(Png, FailedWriteLeavesNothing) {
    std::vector<std::uint8_t> pixels(4, 1);
    gfx::FrameView frame = MakeFrame(2, 2, pixels, {});
    EXPECT_TRUE(pngfile::WriteFrame(std::string(ZUBEN_BINARY_DIR) + "/no/such/dir/x.png", frame));
    // Nothing is assigned to this view, and writing it has to be refused before a file of that
    // name appears.
    gfx::FrameView empty;
    std::string path = std::string(ZUBEN_BINARY_DIR) + "/png_empty_test.png";
    EXPECT_TRUE(pngfile::WriteFrame(path, empty));
    struct stat st;
    EXPECT_NE(stat(path.c_str(), &st), 0);
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    // A text file makes the reader return false.
    EXPECT_FALSE(pngfile::ReadRgb(std::string(ZUBEN_SOURCE_DIR) + "/CMakeLists.txt", w, h, rgb));
}

} // namespace
