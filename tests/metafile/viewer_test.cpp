// Replay of ORVA metafiles into the framebuffer: pixels against geometry, the capture table,
// format errors and the errors that stop the replay.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <unistd.h>

#include "metafile/viewer.h"
#include "platform/graphics.h"

namespace {

using viewer::ReplayStatus;

// VGA 640 x 480 in 16 colours, as ZUBEN records it.
const std::string Init = "INIT 639 479 15\r\n*    9 2 0\r\n*    \r\n";

struct Replayed {
    viewer::ReplayResult result;
    std::string messages;
};

// Replays a metafile text in this process and leaves the graphics as the replay ended, so that
// tests read pixels and modes straight afterwards. The graphics state and the capture memory limit
// belong to the process, not to a test, so both are reset before and after.
class ViewerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gfx::CloseGraph();
        viewer::SetCaptureMemoryLimit(viewer::DefaultCaptureMemory);
        path = std::filesystem::temp_directory_path() /
               ("viewer_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".orv");
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        viewer::SetCaptureMemoryLimit(viewer::DefaultCaptureMemory);
        gfx::CloseGraph();
    }
    // Writes the text to the test's file, replays it and collects the messages. A second call in
    // one test overwrites that file and starts from the graphics state the first one left.
    Replayed Run(const std::string& text) {
        { std::ofstream(path, std::ios::binary) << text; }
        std::FILE* messages = std::tmpfile();
        Replayed out;
        out.result = viewer::ViewerReplay(path.string(), messages);
        // Writing leaves the file position at the end, and C requires a repositioning between
        // writing and reading one stream.
        std::rewind(messages);
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, messages)) > 0)
            out.messages.append(buffer, n);
        std::fclose(messages);
        return out;
    }
    std::filesystem::path path;
};

// Colour number of the visual page at an absolute screen position.
int Pixel(int x, int y) {
    gfx::FrameView view;
    gfx::GetVisualFrame(view);
    // -1 is no colour number, so a position outside the screen, or a missing frame, fails a
    // comparison with a colour: on a 640 wide screen x = 640 gives -1 and not the first pixel of
    // the next row.
    if (view.pixels == nullptr || x < 0 || y < 0 || x >= view.width || y >= view.height) return -1;
    return view.pixels[static_cast<size_t>(y) * view.width + x];
}

int CountColour(int colour) {
    gfx::FrameView view;
    gfx::GetVisualFrame(view);
    int count = 0;
    for (int i = 0; i < view.width * view.height; ++i)
        count += view.pixels[i] == colour;
    return count;
}

TEST_F(ViewerTest, FileWithOnlyInitStartsTheRecordedModeAndDrawsNothing) {
    auto r = Run(Init);
    EXPECT_EQ(r.result.status, ReplayStatus::Done);
    EXPECT_TRUE(gfx::InGraphicsMode());
    EXPECT_EQ(gfx::GetMaxX(), 639);
    EXPECT_EQ(gfx::GetMaxY(), 479);
    EXPECT_EQ(CountColour(0), 640 * 480);
    EXPECT_EQ(r.messages, "");
}

TEST_F(ViewerTest, RecordedModeIsTheOneStarted) {
    auto r = Run("INIT 639 349 15\r\n*    9 1 5\r\n*    C:\\TP\r\n");
    EXPECT_EQ(r.result.status, ReplayStatus::Done);
    EXPECT_EQ(gfx::GetGraphMode(), gfx::VGAMED);
    EXPECT_EQ(gfx::GetMaxY(), 349);
}

TEST_F(ViewerTest, UnknownDriverFallsBackToAModeOfTheSameScreen) {
    auto r = Run("INIT 639 349 15\r\n*    77 3 0\r\n*    \r\nSCOL 2\r\nLINE 0 349 639 349\r\n");
    EXPECT_EQ(r.result.status, ReplayStatus::Done);
    EXPECT_EQ(gfx::GetMaxX(), 639);
    EXPECT_EQ(gfx::GetMaxY(), 349);
    EXPECT_EQ(Pixel(639, 349), 2);
}

TEST_F(ViewerTest, LinesBarsAndRectanglesLandOnTheirPixels) {
    auto r = Run(Init + "SCOL 4\r\nLINE 10 10 100 10\r\nSFST 1 2\r\nBAR  200 100 209 109\r\n"
                        "SCOL 14\r\nRECT 300 300 310 305\r\n");
    ASSERT_EQ(r.result.status, ReplayStatus::Done);
    EXPECT_EQ(Pixel(10, 10), 4);
    EXPECT_EQ(Pixel(100, 10), 4);
    EXPECT_EQ(Pixel(9, 10), 0);
    EXPECT_EQ(Pixel(101, 10), 0);
    // Both ends count: 100 - 10 + 1 = 91. The bar likewise covers 10 x 10 pixels, and the
    // rectangle has two rows of 11 and, without the corners, two sides of 4, which makes 30.
    EXPECT_EQ(CountColour(4), 91);
    EXPECT_EQ(CountColour(2), 100); // the bar, filled, no border
    EXPECT_EQ(Pixel(305, 300), 14);
    EXPECT_EQ(Pixel(305, 302), 0); // a rectangle is only its outline
    EXPECT_EQ(CountColour(14), 2 * 11 + 2 * 4);
}

TEST_F(ViewerTest, ViewportOffsetsAndClipsWithAnyNonzeroFlag) {
    // Clip flag 2 reads as true.
    auto r = Run(Init + "STVP 100 100 200 200 2\r\nSCOL 9\r\nLINE 0 0 500 0\r\n"
                        "STVP 100 300 200 400 0\r\nLINE 0 0 500 0\r\n");
    ASSERT_EQ(r.result.status, ReplayStatus::Done);
    EXPECT_EQ(Pixel(100, 100), 9);
    // Line coordinates count from the viewport's corner. The first line would reach x = 600 but is
    // cut at 200; the second, with flag 0, gets there.
    EXPECT_EQ(Pixel(200, 100), 9);
    EXPECT_EQ(Pixel(201, 100), 0);
    EXPECT_EQ(Pixel(600, 300), 9); // not clipped
}

TEST_F(ViewerTest, RelativeMovesAndLinesFollowTheCurrentPosition) {
    // The position goes from (50, 50) to (60, 50) with a line, to (60, 60) without one, and to
    // (50, 60) with the last line.
    auto r = Run(Init + "SCOL 5\r\nMOVT 50 50\r\nLINR 10 0\r\nMOVR 0 10\r\nLINT 50 60\r\n");
    ASSERT_EQ(r.result.status, ReplayStatus::Done);
    EXPECT_EQ(Pixel(60, 50), 5);
    EXPECT_EQ(Pixel(60, 55), 0); // the move drew nothing
    EXPECT_EQ(Pixel(55, 60), 5);
    EXPECT_EQ(gfx::GetX(), 50);
    EXPECT_EQ(gfx::GetY(), 60);
}

TEST_F(ViewerTest, DrawPolyIsAnOutlineAndFillPolyIsFilled) {
    const std::string square = "4\r\n*    10 10\r\n*    50 10\r\n*    50 50\r\n*    10 50\r\n";
    auto outline = Run(Init + "SCOL 3\r\nDPOL " + square);
    ASSERT_EQ(outline.result.status, ReplayStatus::Done);
    EXPECT_EQ(Pixel(30, 10), 3);
    EXPECT_EQ(Pixel(50, 30), 3);
    EXPECT_EQ(Pixel(30, 30), 0);
    EXPECT_EQ(Pixel(10, 30), 0); // open: the last point is not joined to the first
    auto filled = Run(Init + "SCOL 3\r\nSFST 1 6\r\nFPOL " + square);
    ASSERT_EQ(filled.result.status, ReplayStatus::Done);
    EXPECT_EQ(Pixel(30, 30), 6);
}

TEST_F(ViewerTest, PutImageDrawsTheCaptureWithTheSameNumbers) {
    // The last two numbers of GETI name a capture, and PUTI asks for it by them. Both captures
    // come from the same rectangle, repainted in between, so the colour that appears tells which
    // one was put.
    auto r = Run(Init + "SFST 1 14\r\nBAR  0 0 9 9\r\nGETI 0 0 9 9 1 2\r\n"
                        "SFST 1 12\r\nBAR  0 0 9 9\r\nGETI 0 0 9 9 3 4\r\n"
                        "PUTI 100 100 1 2 0\r\nPUTI 200 200 3 4 0\r\nPUTI 300 300 5 6 0\r\n");
    ASSERT_EQ(r.result.status, ReplayStatus::Done);
    EXPECT_EQ(r.result.images, 2);
    EXPECT_EQ(Pixel(105, 105), 14);
    EXPECT_EQ(Pixel(109, 109), 14);
    EXPECT_EQ(Pixel(110, 110), 0);
    EXPECT_EQ(Pixel(205, 205), 12);
    EXPECT_EQ(Pixel(305, 305), 0); // numbers no GETI used: nothing
}

TEST_F(ViewerTest, CaptureWithoutMemoryIsSkipped) {
    viewer::SetCaptureMemoryLimit(0);
    auto r = Run(Init + "SFST 1 14\r\nBAR  0 0 9 9\r\nGETI 0 0 9 9 1 2\r\nPUTI 100 100 1 2 0\r\n");
    ASSERT_EQ(r.result.status, ReplayStatus::Done);
    EXPECT_EQ(r.result.images, 0);
    EXPECT_EQ(Pixel(105, 105), 0);
}

TEST_F(ViewerTest, CaptureOfTheWholeCoordinateRangeIsSkipped) {
    auto r = Run(Init + "GETI -32768 -32768 32767 32767 1 1\r\nPUTI 0 0 1 1 0\r\n");
    ASSERT_EQ(r.result.status, ReplayStatus::Done);
    EXPECT_EQ(r.result.images, 0);
}

TEST_F(ViewerTest, CaptureTooLargeToMeasureIsSkipped) {
    // In 256 colours the whole coordinate range takes more bytes than ImageSize can count.
    auto r = Run("INIT 1023 767 255\r\n*    11 3 0\r\n*    \r\n"
                 "GETI -32768 -32768 32767 32767 1 1\r\nPUTI 0 0 1 1 0\r\n");
    ASSERT_EQ(r.result.status, ReplayStatus::Done);
    EXPECT_EQ(r.result.images, 0);
    EXPECT_EQ(CountColour(0), 1024 * 768);
}

TEST_F(ViewerTest, CaptureOfAnotherModeIsNotPut) {
    // A 16-colour capture holds fewer bytes than the same rectangle needs in 256 colours.
    auto r = Run(Init + "SFST 1 14\r\nBAR  0 0 63 63\r\nGETI 0 0 63 63 1 1\r\n"
                        "INIT 639 479 255\r\n*    11 1 0\r\n*    \r\nPUTI 0 0 1 1 0\r\n");
    // The pixels of 64 x 64 take 2048 bytes at 4 bits and 4096 at 8, so putting the old capture
    // would read past its end. The PUTI draws nothing and the replay goes on.
    ASSERT_EQ(r.result.status, ReplayStatus::Done);
    EXPECT_EQ(gfx::GetMaxColor(), 255);
    EXPECT_EQ(CountColour(0), 640 * 480);
}

TEST_F(ViewerTest, TwentyFirstCaptureStopsTheReplay) {
    std::string text = Init;
    for (int i = 1; i <= 21; ++i)
        text += "GETI 0 0 3 3 " + std::to_string(i) + " 0\r\n";
    text += "SCOL 2\r\nLINE 0 100 100 100\r\n";
    auto r = Run(text);
    EXPECT_EQ(r.result.status, ReplayStatus::TooManyImages);
    EXPECT_NE(r.result.message.find("line no.24"), std::string::npos) << r.result.message;
    EXPECT_EQ(Pixel(50, 100), 0);
}

TEST_F(ViewerTest, TextIsCutToItsRecordedLength) {
    auto r = Run(Init + "SCOL 15\r\nTEXY 100 100 2\r\n*    WWWWW\r\n"
                        "TEXY 100 200 9\r\n*    WW\r\n");
    ASSERT_EQ(r.result.status, ReplayStatus::Done);
    // Counted before the screen is cleared; the same two texts are then drawn directly, so the
    // comparison holds whatever the font looks like. Length 2 cuts WWWWW to WW, and length 9 adds
    // nothing to WW.
    int drawn = CountColour(15);
    gfx::ClearDevice();
    gfx::SetColor(15);
    gfx::OutTextXY(100, 100, "WW");
    gfx::OutTextXY(100, 200, "WW");
    // Without this, two blank screens would pass.
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(CountColour(15), drawn);
}

TEST_F(ViewerTest, FormatErrorsAreReportedWithTheirLineAndDrawingGoesOn) {
    auto r = Run(Init + "SFPA 3\r\n*    1\r\n*    2\r\n*    3\r\n*    4\r\n*    5\r\n*    6\r\n"
                        "*    7\r\n*    8\r\nXYZW 1 2\r\n*    9\r\nSCOL 2\r\nLINE 0 5 10 5\r\n");
    ASSERT_EQ(r.result.status, ReplayStatus::Done);
    EXPECT_EQ(r.messages, "Format error in ORVA file at line no.13 ID:XYZW\n"
                          "Format error in ORVA file at line no.14 ID:*   \n");
    EXPECT_EQ(Pixel(5, 5), 2);
    gfx::FillPatternType pattern{};
    gfx::GetFillPattern(pattern);
    EXPECT_EQ(pattern[7], 8);
}

TEST_F(ViewerTest, FatalErrorsStopTheReplayAndNameTheLine) {
    struct Case {
        std::string record;
        ReplayStatus status;
        std::string inMessage;
    } cases[] = {
        {"LINE 1 x2 3 4\r\n", ReplayStatus::Unreadable, "line no.4"},
        {"SCOL 70000\r\n", ReplayStatus::OutOfRange, "line no.4"},
        {"LINE 40000 0 1 1\r\n", ReplayStatus::OutOfRange, "line no.4"},
        {"SAPA 2\r\n*    1\r\n*    300\r\n", ReplayStatus::OutOfRange, "line no.6"},
        {"SPAL 16 3\r\n", ReplayStatus::OutOfRange, "line no.4"},
        {"TEXT 256\r\n*    a\r\n", ReplayStatus::OutOfRange, "line no.4"},
        {"DPOL 1001\r\n", ReplayStatus::TooManyPoints, "line no.4"},
    };
    for (const Case& c : cases) {
        // The line added here would colour (5, 5) if the replay went on after the error.
        auto r = Run(Init + c.record + "SCOL 2\r\nLINE 0 5 10 5\r\n");
        EXPECT_EQ(r.result.status, c.status) << c.record;
        EXPECT_NE(r.result.message.find(c.inMessage), std::string::npos)
            << c.record << " gave " << r.result.message;
        EXPECT_EQ(Pixel(5, 5), 0) << c.record; // nothing after the error was drawn
    }
}

TEST_F(ViewerTest, EndOfFileInsideARecordGivesZerosAndEndsTheReplay) {
    // The file stops after two of the eight pattern lines, the second without a line end. That 2
    // still counts, and the six missing rows become 0.
    auto r = Run(Init + "SCOL 2\r\nLINE 0 5 10 5\r\nSFPA 3\r\n*    1\r\n*    2");
    EXPECT_EQ(r.result.status, ReplayStatus::Done) << r.result.message;
    EXPECT_EQ(Pixel(5, 5), 2);
    gfx::FillPatternType pattern{};
    gfx::GetFillPattern(pattern);
    const gfx::FillPatternType expected = {1, 2, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(pattern, pattern + 8, expected));
}

// Damaged copies of a recorded picture: each ends with Done or with one message, and never
// reads or writes outside its tables (the sanitizer builds check that).
TEST_F(ViewerTest, DamagedFilesEndCleanly) {
    std::ifstream in(std::string(ZUBEN_SOURCE_DIR) + "/tests/output/golden/picture.orv",
                     std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(original.empty());
    // Begins with the minus sign and the ten digits, which the insertion below picks from with %
    // 11, so inserted runs lengthen numbers or spoil their sign.
    const std::string alphabet = "-0123456789 \r\n*AZ;!x\t\x1a";
    // The fixed seed makes a variant that fails come back under the same number in the next run of
    // the same build.
    std::mt19937 random(20261222);
    for (int variant = 0; variant < 150; ++variant) {
        std::string text = original;
        int changes = 1 + static_cast<int>(random() % 4);
        // An earlier cut can leave the text empty, and then random() % text.size() would divide by
        // zero.
        for (int c = 0; c < changes && !text.empty(); ++c) {
            size_t at = random() % text.size();
            switch (random() % 4) {
            case 0:
                text[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                text.erase(at, 1 + random() % 8);
                break;
            case 2:
                text.insert(at, std::string(1 + random() % 6, alphabet[random() % 11]));
                break;
            default:
                text.resize(at);
                break;
            }
        }
        auto r = Run(text);
        // Done goes with an empty message, any other status with a message; neither may come
        // without its partner.
        EXPECT_EQ(r.result.status == ReplayStatus::Done, r.result.message.empty())
            << "variant " << variant << ": " << r.result.message;
    }
}

TEST_F(ViewerTest, DrawingBeforeInitIsTheGraphicsNotInitialisedError) {
    auto r = Run("LINE 0 0 10 10\r\n" + Init);
    EXPECT_EQ(r.result.status, ReplayStatus::NoGraphics);
    EXPECT_EQ(r.result.message, "BGI Error: Graphics not initialized (use InitGraph)");
    EXPECT_FALSE(gfx::InGraphicsMode());
}

TEST_F(ViewerTest, DrawingAfterAFailedSecondInitIsTheGraphicsNotInitialisedError) {
    // An unknown driver with a screen no mode has: graphics cannot be started again.
    auto r = Run(Init + "INIT 100 100 15\r\n*    77 0 0\r\n*    \r\nLINE 0 0 10 10\r\n");
    // The first INIT has worked; if its mode survived the failed second one, the line would be
    // drawn and the status would be Done.
    EXPECT_EQ(r.result.status, ReplayStatus::NoGraphics);
    EXPECT_EQ(r.result.message, "BGI Error: Graphics not initialized (use InitGraph)");
}

TEST_F(ViewerTest, FileThatCannotBeOpenedStartsNoGraphics) {
    viewer::ReplayResult r = viewer::ViewerReplay("/nonexistent/file.orv", nullptr);
    EXPECT_EQ(r.status, ReplayStatus::OpenFailed);
    EXPECT_NE(r.message.find("/nonexistent/file.orv"), std::string::npos);
    EXPECT_FALSE(gfx::InGraphicsMode());
}

TEST_F(ViewerTest, ModeRecordsSwitchAsTheGraphicsLayerDoes) {
    auto r = Run(Init + "RCRM \r\n");
    ASSERT_EQ(r.result.status, ReplayStatus::Done);
    EXPECT_FALSE(gfx::InGraphicsMode());
    // Mode 0 of the VGA driver has 200 rows, so the largest y is 199: SGMO starts graphics again
    // after RCRM, and in its own mode instead of the recorded one.
    r = Run(Init + "RCRM \r\nSGMO 0\r\n");
    EXPECT_TRUE(gfx::InGraphicsMode());
    EXPECT_EQ(gfx::GetMaxY(), 199);
}

} // namespace
