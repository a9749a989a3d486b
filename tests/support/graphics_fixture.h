// Shared fixture of the graphics tests: a fresh 640 x 480 x 16 screen per test, and pixel
// counting helpers over absolute screen coordinates.
#pragma once

#include <gtest/gtest.h>

#include "platform/graphics.h"

namespace gfxtest {

class Screen : public ::testing::Test {
  protected:
    void SetUp() override {
        int driver = gfx::DETECT, mode = 0;
        gfx::InitGraph(driver, mode, "");
        ASSERT_EQ(gfx::GraphResult(), gfx::grOk);
    }
    void TearDown() override { gfx::CloseGraph(); }
};

// Pixel at absolute screen coordinates, whatever the viewport.
inline unsigned At(int x, int y) {
    gfx::ViewPortType v;
    gfx::GetViewSettings(v);
    return gfx::GetPixel(x - v.left, y - v.top);
}

// Number of pixels of the colour in the absolute rectangle (inclusive).
inline int Count(int x1, int y1, int x2, int y2, unsigned colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            n += At(x, y) == colour;
    return n;
}

// Number of non-zero pixels on the whole screen.
inline int Lit() {
    int w = gfx::GetMaxX() + 1, h = gfx::GetMaxY() + 1;
    return w * h - Count(0, 0, w - 1, h - 1, 0);
}

} // namespace gfxtest
