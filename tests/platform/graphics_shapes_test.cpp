// Tests of the graphics layer's curved and filled shapes: circles, arcs, ellipses, sectors,
// polygons, 3-D bars and flood fill, compared with their geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics.h"
#include "tests/support/graphics_fixture.h"

using namespace gfx;
using gfxtest::At;
using gfxtest::Count;
using gfxtest::Lit;
using gfxtest::Screen;

TEST_F(Screen, CircleExtremePointsAndRoundness) {
    SetColor(YELLOW);
    Circle(320, 240, 50);
    EXPECT_EQ(At(370, 240), unsigned(YELLOW));
    EXPECT_EQ(At(270, 240), unsigned(YELLOW));
    EXPECT_EQ(At(320, 190), unsigned(YELLOW));
    EXPECT_EQ(At(320, 290), unsigned(YELLOW));
    EXPECT_EQ(At(371, 240), 0u);
    EXPECT_EQ(At(320, 291), 0u);
    EXPECT_EQ(At(320, 240), 0u);
    // Every lit pixel lies within half a pixel or so of the radius.
    for (int y = 180; y <= 300; ++y)
        for (int x = 260; x <= 380; ++x)
            if (At(x, y) != 0) {
                double r = std::hypot(x - 320, y - 240);
                EXPECT_NEAR(r, 50.0, 1.0) << x << "," << y;
            }
    // The outline is closed: a flood fill from the centre stays inside.
    SetFillStyle(SOLIDFILL, BLUE);
    FloodFill(320, 240, YELLOW);
    EXPECT_EQ(At(0, 0), 0u);
    EXPECT_EQ(At(320, 240), unsigned(BLUE));
    int inside = Count(260, 180, 380, 300, BLUE);
    EXPECT_NEAR(inside, 3.14159 * 49.5 * 49.5, 150);
}

TEST_F(Screen, AspectRatioFlattensCircles) {
    SetAspectRatio(10000, 20000);
    Circle(320, 240, 40);
    EXPECT_EQ(At(360, 240), unsigned(WHITE));
    EXPECT_EQ(At(320, 220), unsigned(WHITE));
    EXPECT_EQ(At(320, 200), 0u);
    int xasp, yasp;
    GetAspectRatio(xasp, yasp);
    EXPECT_EQ(yasp, 20000);
}

TEST_F(Screen, ArcCoversItsAnglesCounterClockwise) {
    Arc(200, 200, 0, 90, 30); // from 3 o'clock up to 12 o'clock
    EXPECT_EQ(At(230, 200), unsigned(WHITE));
    EXPECT_EQ(At(200, 170), unsigned(WHITE));
    EXPECT_EQ(Count(170, 170, 199, 230, WHITE), 0); // left half empty
    EXPECT_EQ(Count(170, 201, 230, 230, WHITE), 0); // lower half empty
    ArcCoordsType a;
    GetArcCoords(a);
    EXPECT_EQ(a.x, 200);
    EXPECT_EQ(a.xstart, 230);
    EXPECT_EQ(a.ystart, 200);
    EXPECT_EQ(a.xend, 200);
    EXPECT_EQ(a.yend, 170);
    // An arc across 0 degrees.
    ClearDevice();
    Arc(200, 200, 315, 45, 30);
    EXPECT_EQ(At(230, 200), unsigned(WHITE));
    EXPECT_EQ(Count(170, 170, 205, 230, WHITE), 0);
}

TEST_F(Screen, EllipseAndFilledEllipse) {
    Ellipse(300, 200, 0, 360, 60, 20);
    EXPECT_EQ(At(360, 200), unsigned(WHITE));
    EXPECT_EQ(At(240, 200), unsigned(WHITE));
    EXPECT_EQ(At(300, 180), unsigned(WHITE));
    EXPECT_EQ(At(300, 220), unsigned(WHITE));
    ClearDevice();
    SetColor(RED);
    SetFillStyle(SOLIDFILL, GREEN);
    FillEllipse(300, 200, 60, 20);
    EXPECT_EQ(At(300, 200), unsigned(GREEN));
    EXPECT_EQ(At(360, 200), unsigned(RED));
    EXPECT_EQ(At(361, 200), 0u);
    int area = Count(230, 170, 370, 230, GREEN) + Count(230, 170, 370, 230, RED);
    EXPECT_NEAR(area, 3.14159 * 60.5 * 20.5, 120);
}

TEST_F(Screen, PieSliceFillsOnlyItsWedge) {
    SetColor(WHITE);
    SetFillStyle(SOLIDFILL, BLUE);
    PieSlice(200, 200, 0, 90, 40); // upper right quarter
    EXPECT_EQ(At(220, 180), unsigned(BLUE));
    EXPECT_EQ(At(180, 180), 0u);
    EXPECT_EQ(At(220, 220), 0u);
    EXPECT_EQ(At(180, 220), 0u);
    // The two radii are drawn in the outline colour.
    EXPECT_EQ(Count(201, 200, 239, 200, WHITE), 39);
    EXPECT_EQ(Count(200, 161, 200, 199, WHITE), 39);
    ClearDevice();
    Sector(200, 200, 180, 360, 50, 20); // lower half of a flat ellipse
    EXPECT_EQ(At(200, 210), unsigned(BLUE));
    EXPECT_EQ(At(200, 190), 0u);
}

TEST_F(Screen, FillPolyFillsAndOutlines) {
    SetColor(WHITE);
    SetFillStyle(SOLIDFILL, RED);
    const int triangle[] = {100, 100, 200, 100, 100, 200};
    FillPoly(3, triangle);
    EXPECT_EQ(At(120, 120), unsigned(RED));
    EXPECT_EQ(At(180, 180), 0u);
    EXPECT_EQ(At(150, 100), unsigned(WHITE)); // border
    EXPECT_EQ(At(100, 150), unsigned(WHITE)); // closing edge is drawn
    int inside = Count(100, 100, 200, 200, RED) + Count(100, 100, 200, 200, WHITE);
    EXPECT_NEAR(inside, 100 * 100 / 2, 200);
    // DrawPoly leaves the polygon open and unfilled.
    ClearDevice();
    DrawPoly(3, triangle);
    EXPECT_EQ(At(150, 100), unsigned(WHITE));
    EXPECT_EQ(At(100, 150), 0u);
    EXPECT_EQ(Count(0, 0, 639, 479, RED), 0);
}

TEST_F(Screen, FloodFillOfARectangleStopsAtTheBorder) {
    SetColor(WHITE);
    Rectangle(50, 60, 150, 120);
    SetFillStyle(SOLIDFILL, GREEN);
    FloodFill(100, 100, WHITE);
    EXPECT_EQ(Count(51, 61, 149, 119, GREEN), 99 * 59);
    EXPECT_EQ(Count(0, 0, 639, 479, GREEN), 99 * 59);
    EXPECT_EQ(Count(50, 60, 150, 120, WHITE), 2 * 101 + 2 * 59);
    // Seed on the border: nothing happens.
    SetFillStyle(SOLIDFILL, RED);
    FloodFill(50, 60, WHITE);
    EXPECT_EQ(Count(0, 0, 639, 479, RED), 0);
}

TEST_F(Screen, FloodFillWithAPatternAndAMaze) {
    // A comb of walls: the fill must wander through every gap without deep recursion.
    SetColor(WHITE);
    Line(9, 0, 9, 479);
    for (int x = 10; x < 630; x += 4) {
        Line(x, (x / 4) % 2 ? 0 : 10, x, (x / 4) % 2 ? 469 : 479);
    }
    SetFillStyle(HATCHFILL, YELLOW);
    FloodFill(12, 240, WHITE);
    // Pattern pixels that fall on the background stay 0, the rest yellow; no white is added.
    int yellow = Count(0, 0, 639, 479, YELLOW);
    EXPECT_GT(yellow, 10000);
    EXPECT_EQ(Count(0, 0, 9, 479, YELLOW), 0); // beyond the first wall
    // The fill reached the last corridor.
    EXPECT_GT(Count(622, 0, 629, 479, YELLOW), 0);
}

TEST_F(Screen, FloodFillStaysInsideAClippedViewport) {
    SetViewPort(100, 100, 199, 199, true);
    SetFillStyle(SOLIDFILL, CYAN);
    FloodFill(50, 50, WHITE);
    EXPECT_EQ(Lit(), 100 * 100);
    EXPECT_EQ(Count(100, 100, 199, 199, CYAN), 100 * 100);
}

TEST_F(Screen, Bar3DDrawsFrontAndDepth) {
    SetColor(WHITE);
    SetFillStyle(SOLIDFILL, BLUE);
    Bar3D(100, 100, 150, 200, 20, true);
    EXPECT_EQ(At(125, 150), unsigned(BLUE));
    EXPECT_EQ(At(100, 150), unsigned(WHITE));
    EXPECT_EQ(At(150, 150), unsigned(WHITE));
    EXPECT_EQ(At(170, 150), unsigned(WHITE)); // back edge
    EXPECT_EQ(At(120, 85), unsigned(WHITE));  // top face
    ClearDevice();
    Bar3D(100, 100, 150, 200, 20, false);
    EXPECT_EQ(At(120, 85), 0u);
    EXPECT_EQ(At(170, 150), unsigned(WHITE));
}
