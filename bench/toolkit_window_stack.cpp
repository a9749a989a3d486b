// Opening a menu as tall as the screen (saving the screen it covers, drawing it) and removing it
// again (putting the screen back), at 640 x 480 x 16 and at 1024 x 768 x 256 (SVGA256 mode 3).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/graphics.h"
#include "toolkit/window_stack.h"

namespace {

int DetectSvga256() {
    return 3;
}

bool EnterMode(bool svga) {
    setenv("ZUBEN_HEADLESS", "1", 1);
    int driver = gfx::VGA, mode = gfx::VGAHI;
    if (svga) {
        static int svgaDriver = gfx::InstallUserDriver("SVGA256", DetectSvga256);
        driver = svgaDriver;
        mode = 3;
    }
    gfx::InitGraph(driver, mode, "");
    return gfx::GraphResult() == gfx::grOk;
}

// The tallest one-column menu that fits the screen, with entries of 16 characters: at
// 1024 x 768 x 256 its screen then still fits 8 strips (more would ring the bell each time).
MenuDefinition FullHeightMenu() {
    MenuDefinition menu;
    menu.title = "FULL HEIGHT";
    menu.width = 16;
    menu.rows = (gfx::GetMaxY() - 8) / (gfx::TextHeight("W") + 5) - 1;
    menu.entryCount = menu.rows;
    for (int k = 1; k <= menu.entryCount; k++)
        menu.entries[k] = "entry " + std::to_string(k);
    return menu;
}

void OpenAndRemove(benchmark::State& state, bool svga) {
    if (!EnterMode(svga)) {
        state.SkipWithError("graphics mode not available");
        return;
    }
    ResetWindowStack();
    MenuDefinition menu = FullHeightMenu();
    ColourSet colours{7, 1, 4, 0};
    for (auto _ : state) {
        int handle = OpenMenuItem(gfx::GetMaxX() / 2, gfx::GetMaxY() / 2, menu, colours);
        RemoveItem(handle);
    }
    if (CurrentPendingError().code != ErrorNone)
        state.SkipWithError(CurrentPendingError().text.c_str());
    state.counters["rows"] = menu.rows;
    gfx::CloseGraph();
}

void BM_FullHeightMenu_640x480x16(benchmark::State& state) {
    OpenAndRemove(state, false);
}
void BM_FullHeightMenu_1024x768x256(benchmark::State& state) {
    OpenAndRemove(state, true);
}

BENCHMARK(BM_FullHeightMenu_640x480x16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullHeightMenu_1024x768x256)->Unit(benchmark::kMicrosecond);

} // namespace
