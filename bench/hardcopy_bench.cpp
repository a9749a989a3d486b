// Benchmarks of the raster hardcopy: the printer bytes of a busy screen (bands, lines, text,
// every colour) for each printer kind, into memory, on a 640 x 480 x 16 and a 1024 x 768 x 256
// screen, and the whole DumpScreen into /dev/null. Arguments: printer number 1..7.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "output/printer_raster.h"
#include "platform/graphics.h"

namespace {

int DetectLarge() {
    return 3; // SVGA256 mode 3: 1024 x 768
}

void StartScreen(bool large) {
    setenv("ZUBEN_HEADLESS", "1", 1);
    int driver = gfx::VGA, mode = gfx::VGAHI;
    if (large) {
        static int svga = gfx::InstallUserDriver("SVGA256", DetectLarge);
        driver = svga;
        mode = 3;
    }
    gfx::InitGraph(driver, mode, "");
    gfx::ClearDevice();
    int w = gfx::GetMaxX(), h = gfx::GetMaxY();
    gfx::SetFillStyle(gfx::SOLIDFILL, 7);
    gfx::Bar(0, 0, w, h);
    for (int k = 0; k < 200; k++) {
        gfx::SetColor(k % 16);
        gfx::Line(k * w / 200, 0, w - k * w / 300, h);
        gfx::OutTextXY((k * 37) % w, (k * 53) % h, "EcoRI 4.36");
    }
}

void DumpBench(benchmark::State& state, bool large) {
    StartScreen(large);
    PrinterDefinition definition = GetPrinterDefinition(static_cast<int>(state.range(0)));
    PrintArea area = WholeScreenArea();
    area.paperColours[1] = 7;
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        RasterBytes(definition, area, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetLabel(PrinterTable().names[state.range(0)] + ", " + std::to_string(bytes.size()) +
                   " bytes");
    gfx::CloseGraph();
}

// The whole hardcopy as the command makes it: the bytes, then written to a device.
void DumpToDevice(benchmark::State& state, bool large) {
    StartScreen(large);
    PrinterDefinition definition = GetPrinterDefinition(static_cast<int>(state.range(0)));
    PrintArea area = WholeScreenArea();
    area.paperColours[1] = 7;
    for (auto _ : state) {
        if (Problem problem = DumpScreen(definition, area, "/dev/null")) {
            state.SkipWithError(problem.reason.c_str());
            break;
        }
    }
    state.SetLabel(PrinterTable().names[state.range(0)]);
    gfx::CloseGraph();
}

void BM_Dump640x480(benchmark::State& state) {
    DumpBench(state, false);
}
void BM_Dump1024x768(benchmark::State& state) {
    DumpBench(state, true);
}

void BM_DumpScreenToDevNull640x480(benchmark::State& state) {
    DumpToDevice(state, false);
}
void BM_DumpScreenToDevNull1024x768(benchmark::State& state) {
    DumpToDevice(state, true);
}

BENCHMARK(BM_Dump640x480)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpScreenToDevNull640x480)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpScreenToDevNull1024x768)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dump1024x768)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

} // namespace
