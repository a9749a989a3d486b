// Helpers of the window-stack, dialog and chooser tests: a headless screen, scripted input and
// pixel snapshots.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics_constants.h"
#include "platform/event_script.h"
#include "platform/graphics.h"
#include "toolkit/window_stack.h"

namespace stack_test {

// Enters a graphics mode (VGA 640 x 480 x 16 unless told otherwise), clears the screen to
// colour 0, empties the stack and forgets any script.
inline void StartScreen(int driver = gfx::VGA, int mode = gfx::VGAHI) {
    ResetWindowStack();
    SetItemMemoryLimit(-1);
    events::Clear();
    int d = driver, m = mode;
    gfx::InitGraph(d, m, "");
    ASSERT_EQ(gfx::GraphResult(), gfx::grOk);
    gfx::GraphDefaults();
    gfx::ClearDevice();
}

// Enters the 1024 x 768 x 256 mode of the SVGA256 user driver.
inline int DetectSvga256() {
    return 3;
}
inline void StartSvga256Screen() {
    static int driver = gfx::InstallUserDriver("SVGA256", DetectSvga256);
    ASSERT_GE(driver, 0);
    StartScreen(driver, 3);
    ASSERT_EQ(gfx::GetMaxX(), 1023);
    ASSERT_EQ(gfx::GetMaxColor(), 255);
}

// Loads an event script for the next dialog.
inline void Script(const std::string& text) {
    ASSERT_EQ(events::LoadText(text, "test").reason, "");
}

// Colour numbers of the whole screen, row after row, whatever the viewport.
inline std::vector<std::uint8_t> Screen() {
    gfx::FrameView view;
    gfx::GetVisualFrame(view);
    return std::vector<std::uint8_t>(view.pixels, view.pixels + view.width * view.height);
}

// Paints a pattern that no pop-up draws, so that restoring can be checked pixel by pixel.
inline void PaintBackground() {
    gfx::SetViewPort(0, 0, gfx::GetMaxX(), gfx::GetMaxY(), false);
    for (int y = 0; y <= gfx::GetMaxY(); y += 7) {
        gfx::SetColor((y / 7) % (gfx::GetMaxColor() + 1));
        gfx::Line(0, y, gfx::GetMaxX(), gfx::GetMaxY() - y);
    }
}

// The geometry item 1 gets when the menu is opened at (x, y): opened, read and removed again.
inline StackItem MenuGeometry(int x, int y, const MenuDefinition& menu) {
    ColourSet colours{7, 1, 4, 0};
    int handle = OpenMenuItem(x, y, menu, colours);
    StackItem item = CurrentWindowStack().items[handle];
    RemoveItem(handle);
    item.savedScreen = nullptr;
    return item;
}

// Screen point in the middle of entry k of an item.
inline void EntryPoint(const StackItem& item, int k, int& x, int& y) {
    int w2 = gfx::TextWidth("WW");
    x = item.left + w2 + 4 + ((k - 1) / item.rows) * item.columnWidth + item.columnWidth / 2;
    y = item.top + 4 + ((k - 1) % item.rows + 1) * item.rowHeight + item.rowHeight / 2;
}

inline MenuDefinition Menu(const std::string& title, int count, int rows, int width) {
    MenuDefinition menu;
    menu.title = title;
    menu.entryCount = count;
    menu.rows = rows;
    menu.width = width;
    for (int k = 1; k <= count; k++)
        menu.entries[k] = std::to_string(k); // within any width the tests give
    return menu;
}

} // namespace stack_test
