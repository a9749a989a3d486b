// Benchmarks of the graphics layer: one full 640 x 480 picture like ZUBEN's main screen (a gel
// of 16 lanes with band lines, a map with cut lines and labels, about 200 text strings), and
// saving and restoring a full-height screen rectangle with GetImage and PutImage.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/graphics.h"

using namespace gfx;

namespace {

void StartScreen(int driver, int mode) {
    setenv("ZUBEN_HEADLESS", "1", 1);
    InitGraph(driver, mode, "");
}

// One picture: returns the number of text strings drawn.
int DrawMainPicture() {
    int texts = 0;
    char label[32];
    ClearDevice();
    // Gel area: frame, lane titles and bands.
    SetViewPort(0, 0, 639, 299, true);
    SetFillStyle(SOLIDFILL, BLUE);
    Bar(0, 0, 639, 299);
    SetColor(WHITE);
    Rectangle(0, 0, 639, 299);
    for (int lane = 0; lane < 16; ++lane) {
        int left = 40 + lane * 36;
        SetColor(YELLOW);
        std::snprintf(label, sizeof label, "%d", lane + 1);
        OutTextXY(left + 4, 4, label);
        OutTextXY(left + 2, 286, "E+B");
        texts += 2;
        for (int band = 0; band < 10; ++band) {
            int y = 20 + ((band * 37 + lane * 11) % 260);
            SetLineStyle(SOLIDLN, 0, NORMWIDTH);
            SetColor(WHITE);
            Line(left + 2, y, left + 20, y);
            SetLineStyle(DOTTEDLN, 0, NORMWIDTH);
            SetColor(LIGHTRED);
            Line(left + 22, y + 1, left + 32, y + 1);
        }
    }
    SetLineStyle(SOLIDLN, 0, NORMWIDTH);
    // Marker lane with size labels.
    SetColor(LIGHTGREEN);
    for (int b = 0; b < 20; ++b) {
        int y = 20 + b * 13;
        Line(2, y, 30, y);
        std::snprintf(label, sizeof label, "%5.2f", 48.5 / (b + 1));
        OutTextXY(2, y + 2, label);
        ++texts;
    }
    // Map area: sequence line, cut ticks and letters, enzyme legend.
    SetViewPort(0, 300, 639, 479, true);
    SetFillStyle(SOLIDFILL, BLACK);
    Bar(0, 0, 639, 179);
    SetColor(WHITE);
    Rectangle(0, 0, 639, 179);
    Line(20, 90, 620, 90);
    SetTextJustify(CENTERTEXT, TOPTEXT);
    for (int enzyme = 0; enzyme < 10; ++enzyme) {
        SetColor(1 + enzyme);
        for (int cut = 0; cut < 12; ++cut) {
            int x = 20 + ((cut * 53 + enzyme * 17) % 600);
            Line(x, 80, x, 100);
            label[0] = static_cast<char>('A' + enzyme);
            label[1] = '\0';
            OutTextXY(x, 104 + (cut % 3) * 10, label);
            ++texts;
        }
        SetTextJustify(LEFTTEXT, TOPTEXT);
        std::snprintf(label, sizeof label, "%c EcoRI-%d", 'A' + enzyme, enzyme);
        OutTextXY(20 + (enzyme % 5) * 120, 140 + (enzyme / 5) * 12, label);
        ++texts;
        SetTextJustify(CENTERTEXT, TOPTEXT);
    }
    SetTextJustify(LEFTTEXT, TOPTEXT);
    SetColor(WHITE);
    OutTextXY(8, 6, "lambda  48.50 kB  linear");
    ++texts;
    SetViewPort(0, 0, 639, 479, true);
    return texts;
}

void BM_MainPicture(benchmark::State& state) {
    StartScreen(VGA, VGAHI);
    int texts = 0;
    for (auto _ : state) {
        texts = DrawMainPicture();
        benchmark::DoNotOptimize(GetPixel(320, 240));
    }
    state.counters["texts"] = texts;
    CloseGraph();
}
BENCHMARK(BM_MainPicture)->Unit(benchmark::kMicrosecond);

// A pop-up's save and restore: a 200 pixel wide, full-height rectangle out and back.
void BM_SaveRestoreRect(benchmark::State& state) {
    StartScreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    DrawMainPicture();
    int bottom = GetMaxY();
    std::vector<unsigned char> block(ImageSize(100, 0, 299, bottom));
    for (auto _ : state) {
        GetImage(100, 0, 299, bottom, block.data());
        PutImage(100, 0, block.data(), COPYPUT);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["bytes"] = static_cast<double>(block.size());
    CloseGraph();
}
BENCHMARK(BM_SaveRestoreRect)
    ->Args({VGA, VGAHI})
    ->Args({SVGA256DRIVER, 3})
    ->Unit(benchmark::kMicrosecond);

} // namespace
