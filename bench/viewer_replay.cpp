// Milliseconds per metafile: the viewer replaying a picture the size of ZUBEN's gel and map
// (16 lanes of bands, a map with 10 enzymes and their cuts, 211 texts), and the drawing
// layer recording it.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "metafile/viewer.h"
#include "output/drawing_layer.h"
#include "platform/graphics.h"

namespace {

constexpr int Lanes = 16;
constexpr int BandsPerLane = 24; // observed and calculated
constexpr int Enzymes = 10;
constexpr int CutsPerEnzyme = 10;

// The picture of gel and map, drawn through the drawing layer as the editor draws it.
void DrawGelAndMap() {
    int maxX = gfx::GetMaxX(), maxY = gfx::GetMaxY();
    drawing::SetViewPort(0, 0, maxX, maxY, true);
    drawing::SetBkColor(gfx::BLACK);
    drawing::ClearViewPort();
    // The gel: a frame, a head per lane, band lines.
    int gelBottom = maxY * 3 / 5;
    drawing::SetColor(gfx::WHITE);
    drawing::Rectangle(0, 0, maxX, gelBottom);
    drawing::SetTextStyle(gfx::SMALLFONT, gfx::VERTDIR, 4);
    drawing::SetTextJustify(gfx::CENTERTEXT, gfx::TOPTEXT);
    int laneWidth = maxX / (Lanes + 1);
    for (int lane = 1; lane <= Lanes; ++lane) {
        int x = lane * laneWidth;
        drawing::SetColor(gfx::LIGHTGRAY);
        drawing::OutTextXY(x, 4, "lane " + std::to_string(lane));
        drawing::SetFillStyle(gfx::SOLIDFILL, gfx::DARKGRAY);
        drawing::Bar(x - laneWidth / 3, 50, x + laneWidth / 3, gelBottom - 10);
        for (int band = 0; band < BandsPerLane; ++band) {
            int y = 60 + (band * 37 + lane * 11) % (gelBottom - 80);
            bool calculated = band % 2 == 1;
            drawing::SetColor(calculated ? gfx::LIGHTRED : gfx::YELLOW);
            drawing::SetLineStyle(calculated ? gfx::DOTTEDLN : gfx::SOLIDLN, 0, gfx::NORMWIDTH);
            drawing::Line(x - laneWidth / 3, y, x + laneWidth / 3, y);
            if (band % 6 == 0)
                drawing::OutTextXY(x, y - 8, std::to_string(band + 0.25).substr(0, 4));
        }
    }
    drawing::SetLineStyle(gfx::SOLIDLN, 0, gfx::NORMWIDTH);
    // The map: a scale with ticks, then one row of cuts per enzyme with its name and positions.
    drawing::SetViewPort(0, gelBottom + 1, maxX, maxY, true);
    drawing::SetColor(gfx::WHITE);
    drawing::Line(10, 20, maxX - 10, 20);
    drawing::SetTextStyle(gfx::DEFAULTFONT, gfx::HORIZDIR, 1);
    drawing::SetTextJustify(gfx::CENTERTEXT, gfx::TOPTEXT);
    for (int tick = 0; tick <= 20; ++tick) {
        int x = 10 + tick * (maxX - 20) / 20;
        drawing::MoveTo(x, 16);
        drawing::LineRel(0, 8);
        drawing::OutTextXY(x, 26, std::to_string(tick * 5));
    }
    drawing::SetTextJustify(gfx::LEFTTEXT, gfx::TOPTEXT);
    for (int enzyme = 1; enzyme <= Enzymes; ++enzyme) {
        int y = 40 + enzyme * 14;
        drawing::SetColor(enzyme % 15 + 1);
        drawing::MoveTo(4, y);
        drawing::OutText("Enz" + std::to_string(enzyme));
        for (int cut = 1; cut <= CutsPerEnzyme; ++cut) {
            int x = 60 + (cut * 53 + enzyme * 17) % (maxX - 80);
            drawing::Line(x, y, x, y + 10);
            drawing::OutTextXY(x + 2, y + 2, std::to_string(cut * 1.5).substr(0, 4));
        }
    }
    drawing::SetViewPort(0, 0, maxX, maxY, true);
}

std::string PicturePath() {
    return (std::filesystem::temp_directory_path() /
            ("bench_viewer_" + std::to_string(::getpid()) + ".orv"))
        .string();
}

void StartGraphics() {
    int driver = gfx::VGA, mode = gfx::VGAHI;
    drawing::InitGraph(driver, mode, "C:\\BGI");
}

void BM_ViewerReplay(benchmark::State& state) {
    std::string path = PicturePath();
    StartGraphics();
    static_cast<void>(drawing::StartRecording(path)); // StopRecording says it again
    DrawGelAndMap();
    if (drawing::StopRecording()) state.SkipWithError("recording failed");
    gfx::CloseGraph();
    for (auto _ : state) {
        viewer::ReplayResult result = viewer::ViewerReplay(path, nullptr);
        if (result.status != viewer::ReplayStatus::Done) state.SkipWithError("replay failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    gfx::CloseGraph();
    std::filesystem::remove(path);
}
BENCHMARK(BM_ViewerReplay)->Unit(benchmark::kMillisecond);

void BM_RecordPicture(benchmark::State& state) {
    std::string path = PicturePath();
    StartGraphics();
    for (auto _ : state) {
        static_cast<void>(drawing::StartRecording(path)); // StopRecording says it again
        DrawGelAndMap();
        if (drawing::StopRecording()) state.SkipWithError("recording failed");
    }
    gfx::CloseGraph();
    std::filesystem::remove(path);
}
BENCHMARK(BM_RecordPicture)->Unit(benchmark::kMillisecond);

} // namespace
