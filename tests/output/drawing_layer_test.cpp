// The drawing layer: what it records, in which order, and that it draws as the graphics layer.
#include <filesystem>
#include <gtest/gtest.h>

#include "output/drawing_layer.h"
#include "platform/graphics.h"
#include "tests/support/picture.h"
#include "tests/support/files.h"

namespace {

// Each test starts with graphics in VGA high resolution, started through the layer.
class DrawingLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static_cast<void>(drawing::StopRecording()); // one a test left open
        drawing::ResetStartupValues();
        int driver = gfx::VGA, mode = gfx::VGAHI;
        drawing::InitGraph(driver, mode, "C:\\BGI");
        ASSERT_EQ(gfx::GraphResult(), gfx::grOk);
        dir = testsupport::FreshFolder("zuben");
        path = dir + "/pic.orv";
    }
    void TearDown() override {
        static_cast<void>(drawing::StopRecording());
        gfx::CloseGraph();
        {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
    std::vector<std::string> Record(void (*draw)()) {
        EXPECT_EQ(drawing::StartRecording(path).reason, "");
        draw();
        EXPECT_EQ(drawing::StopRecording().reason, "");
        return testpic::FileLines(path);
    }
    std::string dir, path;
};

std::string Id(const std::string& line) {
    return line.substr(0, 5);
}

TEST_F(DrawingLayerTest, RecordingAfterStartUpBeginsWithInitAndTheSnapshotInOrder) {
    auto lines = Record([] {});
    std::vector<std::string> expected = {"INIT 639 479 15", "*    9 2 6", "*    C:\\BGI"};
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), expected);
    // Then the records, each with its continuation lines.
    std::vector<std::string> ids;
    for (size_t i = 3; i < lines.size(); ++i)
        ids.push_back(Id(lines[i]));
    std::vector<std::string> order = {"SBKC ", "SCOL ", "SAPA "};
    order.insert(order.end(), 16, "*    ");
    order.push_back("SFPA ");
    order.insert(order.end(), 8, "*    ");
    for (const char* id : {"SFST ", "STLS ", "STJU ", "STST ", "STVP ", "MOVT "})
        order.push_back(id);
    EXPECT_EQ(ids, order);
    EXPECT_EQ(lines[3], "SBKC " + std::to_string(gfx::GetBkColor()));
    EXPECT_EQ(lines[4], "SCOL " + std::to_string(gfx::GetColor()));
    EXPECT_EQ(lines[5], "SAPA 16");
    EXPECT_EQ(lines.back(), "MOVT 0 0");
    EXPECT_EQ(lines[lines.size() - 2], "STVP 0 0 639 479 1");
    EXPECT_EQ(lines[lines.size() - 3], "STST 0 0 1 8 8");
}

TEST_F(DrawingLayerTest, SnapshotCarriesTheStateAsItStands) {
    testpic::SetUnusualState();
    auto lines = Record([] {});
    gfx::TextSettingsType text{};
    gfx::GetTextSettings(text);
    auto find = [&](const std::string& id) {
        for (const auto& line : lines)
            if (line.rfind(id, 0) == 0) return line;
        return std::string("missing " + id);
    };
    EXPECT_EQ(find("SCOL"), "SCOL 12");
    EXPECT_EQ(find("SBKC"), "SBKC 8");
    EXPECT_EQ(find("SFST"), "SFST 4 3");
    EXPECT_EQ(find("STLS"), "STLS 1 0 3");
    EXPECT_EQ(find("STJU"), "STJU 1 0");
    EXPECT_EQ(find("STST"), "STST 3 0 3 " + std::to_string(gfx::TextWidth("W")) + " " +
                                std::to_string(gfx::TextHeight("W")));
    EXPECT_EQ(find("STVP"), "STVP 20 30 619 449 1");
    // The viewport set by the snapshot moved the position to its origin.
    EXPECT_EQ(lines.back(), "MOVT 0 0");
}

TEST_F(DrawingLayerTest, OperationsWriteTheirRecords) {
    auto lines = Record([] {
        drawing::Line(-5, 3, 700, -32000);
        drawing::Bar(1, 2, 3, 4);
        drawing::Rectangle(-1, -2, 30, 40);
        drawing::MoveTo(10, 20);
        drawing::LineTo(-10, 25);
        drawing::MoveRel(-3, 4);
        drawing::LineRel(5, -6);
        drawing::ClearViewPort();
        drawing::SetColor(-1); // a colour is never written negative
        drawing::SetViewPort(1, 2, 300, 200, false);
        drawing::SetViewPort(1, 2, 300, 200, true);
        drawing::SetWriteMode(gfx::XORPUT);
        drawing::SetFillStyle(gfx::SOLIDFILL, gfx::RED);
        drawing::SetLineStyle(gfx::USERBITLN, 0xFFFF, gfx::NORMWIDTH);
        drawing::SetTextJustify(gfx::RIGHTTEXT, gfx::TOPTEXT);
        drawing::OutTextXY(-4, 7, "Hind III");
    });
    std::vector<std::string> tail(lines.end() - 17, lines.end());
    std::vector<std::string> expected = {
        "LINE -5 3 700 -32000",
        "BAR  1 2 3 4",
        "RECT -1 -2 30 40",
        "MOVT 10 20",
        "LINT -10 25",
        "MOVR -3 4",
        "LINR 5 -6",
        "CLRV ",
        "SCOL 0",
        "STVP 1 2 300 200 0",
        "STVP 1 2 300 200 1",
        "SWMO 1",
        "SFST 1 4",
        "STLS 4 65535 1",
        "STJU 2 2",
        "TEXY -4 7 8",
        "*    Hind III",
    };
    EXPECT_EQ(tail, expected);
}

TEST_F(DrawingLayerTest, OutTextRecordsTheTextAndThePositionAfterIt) {
    auto lines = Record([] {
        drawing::MoveTo(100, 50);
        drawing::OutText("");
        drawing::OutText("abc");
    });
    std::vector<std::string> tail(lines.end() - 7, lines.end());
    int after = 100 + gfx::TextWidth("abc");
    std::vector<std::string> expected = {"MOVT 100 50",
                                         "TEXT 0",
                                         "*    ",
                                         "MOVT 100 50",
                                         "TEXT 3",
                                         "*    abc",
                                         "MOVT " + std::to_string(after) + " 50"};
    EXPECT_EQ(tail, expected);
}

TEST_F(DrawingLayerTest, PaletteAndFillPatternHaveOneContinuationLinePerEntry) {
    auto lines = Record([] {
        gfx::PaletteType palette{};
        palette.size = 3;
        palette.colors[0] = -128;
        palette.colors[1] = 127;
        palette.colors[2] = 5;
        drawing::SetAllPalette(palette);
        const gfx::FillPatternType pattern = {0, 1, 2, 128, 255, 16, 32, 64};
        drawing::SetFillPattern(pattern, 9);
    });
    std::vector<std::string> tail(lines.end() - 13, lines.end());
    std::vector<std::string> expected = {"SAPA 3",  "*    -128", "*    127", "*    5",   "SFPA 9",
                                         "*    0",  "*    1",    "*    2",   "*    128", "*    255",
                                         "*    16", "*    32",   "*    64"};
    EXPECT_EQ(tail, expected);
}

TEST_F(DrawingLayerTest, ModeRecords) {
    auto lines = Record([] {
        drawing::RestoreCrtMode();
        drawing::SetGraphMode(gfx::VGAMED);
        int driver = gfx::VGA, mode = gfx::VGALO;
        drawing::InitGraph(driver, mode, "D:\\TP\\BGI");
    });
    std::vector<std::string> tail(lines.end() - 5, lines.end());
    std::vector<std::string> expected = {"RCRM ", "SGMO 1", "INIT 639 199 15", "*    9 0 9",
                                         "*    D:\\TP\\BGI"};
    EXPECT_EQ(tail, expected);
    // InitGraph while recording did not change the remembered values.
    auto next = Record([] {});
    EXPECT_EQ(next[0], "INIT 639 199 15");
    EXPECT_EQ(next[1], "*    9 2 6");
    EXPECT_EQ(next[2], "*    C:\\BGI");
}

TEST(DrawingLayerStartUp, WithoutInitGraphTheStartUpValuesAreZeroAndEmpty) {
    drawing::ResetStartupValues();
    int driver = gfx::VGA, mode = gfx::VGAHI;
    gfx::InitGraph(driver, mode, "");
    std::string dir = testsupport::FreshFolder("zuben");
    ASSERT_EQ(drawing::StartRecording(dir + "/a.orv").reason, "");
    ASSERT_EQ(drawing::StopRecording().reason, "");
    auto lines = testpic::FileLines(dir + "/a.orv");
    EXPECT_EQ(lines[1], "*    0 0 0");
    EXPECT_EQ(lines[2], "*    ");
    gfx::CloseGraph();
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

TEST_F(DrawingLayerTest, StopRecordingWithoutRecordingDoesNothing) {
    EXPECT_FALSE(drawing::Recording());
    EXPECT_EQ(drawing::StopRecording().reason, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(DrawingLayerTest, StartingAgainFinishesTheOpenRecordingFirst) {
    ASSERT_EQ(drawing::StartRecording(path).reason, "");
    drawing::Line(1, 2, 3, 4);
    ASSERT_EQ(drawing::StartRecording(dir + "/second.orv").reason, "");
    drawing::Line(5, 6, 7, 8);
    ASSERT_EQ(drawing::StopRecording().reason, "");
    EXPECT_EQ(testpic::FileLines(path).back(), "LINE 1 2 3 4");
    EXPECT_EQ(testpic::FileLines(dir + "/second.orv").back(), "LINE 5 6 7 8");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
}

TEST_F(DrawingLayerTest, RecordingOffWritesNothingAndDrawsAsTheGraphicsLayer) {
    testpic::DrawPicture(/*direct=*/true);
    testpic::Frame direct = testpic::CurrentFrame();
    int driver = gfx::VGA, mode = gfx::VGAHI;
    drawing::InitGraph(driver, mode, "C:\\BGI");
    testpic::DrawPicture();
    EXPECT_EQ(testpic::CurrentFrame().pixels, direct.pixels);
    EXPECT_EQ(testpic::CurrentFrame().rgb, direct.rgb);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    // And with recording on the screen is the same again.
    drawing::InitGraph(driver, mode, "C:\\BGI");
    ASSERT_EQ(drawing::StartRecording(path).reason, "");
    testpic::DrawPicture();
    ASSERT_EQ(drawing::StopRecording().reason, "");
    EXPECT_EQ(testpic::CurrentFrame().pixels, direct.pixels);
}

TEST_F(DrawingLayerTest, FileThatCannotBeCreatedStillDrawsAndIsReported) {
    testpic::DrawPicture(/*direct=*/true);
    testpic::Frame direct = testpic::CurrentFrame();
    int driver = gfx::VGA, mode = gfx::VGAHI;
    drawing::InitGraph(driver, mode, "C:\\BGI");
    EXPECT_TRUE(drawing::StartRecording(dir + "/no/such/dir/pic.orv"));
    EXPECT_TRUE(drawing::Recording());
    testpic::DrawPicture();
    EXPECT_TRUE(drawing::StopRecording());
    EXPECT_FALSE(drawing::Recording());
    EXPECT_EQ(testpic::CurrentFrame().pixels, direct.pixels);
    // The next recording works again.
    EXPECT_EQ(drawing::StartRecording(path).reason, "");
    EXPECT_EQ(drawing::StopRecording().reason, "");
}

TEST_F(DrawingLayerTest, TestPictureMatchesTheGoldenFile) {
    ASSERT_EQ(drawing::StartRecording(path).reason, "");
    testpic::DrawPicture();
    ASSERT_EQ(drawing::StopRecording().reason, "");
    std::string golden = std::string(ZUBEN_SOURCE_DIR) + "/tests/output/golden/picture.orv";
    EXPECT_EQ(testpic::FileText(path), testpic::FileText(golden))
        << "recorded file kept in " << path;
    if (HasFailure()) dir = ""; // keep the file to look at
}

} // namespace
