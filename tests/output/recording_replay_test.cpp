// A picture recorded through the drawing layer and replayed by the viewer gives the very same
// framebuffer, pixel for pixel and colour for colour, in every mode it can be recorded in.
#include <filesystem>
#include <gtest/gtest.h>

#include "metafile/viewer.h"
#include "output/drawing_layer.h"
#include "platform/graphics.h"
#include "tests/support/picture.h"
#include "tests/support/files.h"

namespace {

struct ModeCase {
    int driver, mode;
};

class RecordingReplayTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RecordingReplayTest, ReplayGivesTheRecordedFramebuffer) {
    std::string dir = testsupport::FreshFolder("zuben");
    std::string path = dir + "/picture.orv";
    int driver = GetParam().driver, mode = GetParam().mode;
    drawing::InitGraph(driver, mode, "C:\\BGI");
    ASSERT_EQ(gfx::GraphResult(), gfx::grOk);
    // The state before the recording must come back from the snapshot alone.
    testpic::SetUnusualState();
    ASSERT_EQ(drawing::StartRecording(path).reason, "");
    testpic::DrawPicture();
    ASSERT_EQ(drawing::StopRecording().reason, "");
    testpic::Frame recorded = testpic::CurrentFrame();
    gfx::CloseGraph();

    viewer::ReplayResult result = viewer::ViewerReplay(path, stdout);
    ASSERT_EQ(result.status, viewer::ReplayStatus::Done) << result.message;
    EXPECT_EQ(gfx::GetGraphMode(), mode);
    testpic::Frame replayed = testpic::CurrentFrame();
    EXPECT_EQ(replayed.width, recorded.width);
    EXPECT_EQ(replayed.height, recorded.height);
    EXPECT_TRUE(replayed.pixels == recorded.pixels) << "pixels differ";
    EXPECT_TRUE(replayed.rgb == recorded.rgb) << "colours differ";
    gfx::CloseGraph();
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Modes, RecordingReplayTest,
                         ::testing::Values(ModeCase{gfx::VGA, gfx::VGAHI},
                                           ModeCase{gfx::VGA, gfx::VGALO},
                                           ModeCase{gfx::HERCMONO, 0},
                                           ModeCase{gfx::SVGA256DRIVER, 1}),
                         [](const auto& info) {
                             return "driver" + std::to_string(info.param.driver) + "mode" +
                                    std::to_string(info.param.mode);
                         });

} // namespace
