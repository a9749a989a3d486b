// Present cost per frame at 640 x 480 and 1024 x 768: the conversion of colour numbers through
// the palette, and the whole present (conversion, streaming-texture upload, scaled copy,
// present). Without DISPLAY the window lives on SDL's dummy video driver (software renderer).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/graphics.h"

namespace {

// A frame of 16 colours with a pattern, as a drawn screen has.
struct TestFrame {
    std::vector<std::uint8_t> pixels;
    gfx::FrameView view;
    TestFrame(int w, int h) : pixels(static_cast<size_t>(w) * h) {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>((i / 7 + i / 1031) % 16);
        view.width = w;
        view.height = h;
        view.pixels = pixels.data();
        for (int c = 0; c < 16; ++c)
            view.rgb[c] = static_cast<std::uint32_t>(c * 0x111111);
    }
};

void BM_ConvertFrame(benchmark::State& state) {
    TestFrame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<unsigned> out(frame.pixels.size());
    for (auto _ : state) {
        display::ConvertFrame(frame.view, out.data(), frame.view.width);
        benchmark::DoNotOptimize(out.data());
        frame.pixels[0] ^= 1; // the next frame differs
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frame.pixels.size()));
}
BENCHMARK(BM_ConvertFrame)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond);

void BM_PresentFrame(benchmark::State& state) {
    unsetenv("ZUBEN_HEADLESS");
    unsetenv("ZUBEN_EVENTS");
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("ZUBEN_SCALE", std::to_string(state.range(2)).c_str(), 1);
    TestFrame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    display::Close();
    if (!display::Open(frame.view.width, frame.view.height)) {
        state.SkipWithError("no window: SDL cannot start video");
        return;
    }
    for (auto _ : state) {
        if (!display::PresentFrame(frame.view)) {
            state.SkipWithError("present failed");
            break;
        }
        frame.pixels[0] ^= 1;
    }
    state.SetLabel(display::DriverName());
    display::Close();
}
BENCHMARK(BM_PresentFrame)
    ->Args({640, 480, 1})
    ->Args({640, 480, 2})
    ->Args({1024, 768, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
