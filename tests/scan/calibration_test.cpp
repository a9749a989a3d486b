// The calibration: reference lines, relative distances on straight and skewed lines, the
// acceptance of marker bands in gel order, and the natural cubic spline through them.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "scan/calibration.h"

namespace {

TEST(ReferenceLine, MoreHorizontalThanVerticalAndPutInOrder) {
    struct Case {
        ReferenceLine drawn;
        bool accepted;
        ReferenceLine kept;
    };
    const Case cases[] = {
        {{10, 20, 300, 30}, true, {10, 20, 300, 30}},
        {{300, 30, 10, 20}, true, {10, 20, 300, 30}}, // drawn right to left: swapped
        {{10, 20, 20, 30}, false, {}},                // 45 degrees is too steep
        {{10, 20, 12, 90}, false, {}},
        {{50, 50, 50, 50}, false, {}}, // a click without a drag
        {{5, 100, 6, 100}, true, {5, 100, 6, 100}},
    };
    for (const Case& c : cases) {
        ReferenceLine line = c.drawn;
        EXPECT_EQ(MakeReferenceLine(line), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(line.x1, c.kept.x1);
            EXPECT_EQ(line.y1, c.kept.y1);
            EXPECT_EQ(line.x2, c.kept.x2);
            EXPECT_EQ(line.y2, c.kept.y2);
        }
    }
}

TEST(RelativeDistanceTest, ZeroHalfAndOneOnStraightAndSkewedLines) {
    struct Case {
        ReferenceLines lines;
        int x, y;
        double distance;
    };
    const ReferenceLines straight{{10, 50, 600, 50}, {10, 350, 600, 350}};
    // Both lines tilted the same way, and the lower one drawn over another stretch.
    const ReferenceLines skewed{{100, 40, 500, 80}, {200, 310, 400, 330}};
    const Case cases[] = {
        {straight, 300, 50, 0.0},  {straight, 300, 350, 1.0}, {straight, 17, 200, 0.5},
        {straight, 300, 20, -0.1}, {skewed, 100, 40, 0.0},    {skewed, 300, 320, 1.0},
        {skewed, 300, 190, 0.5}, // top(300) = 60, bottom(300) = 320
        {skewed, 600, 90, 0.0},  // beyond both lines' ends: extended
        {skewed, 0, 160, 0.5},   // top(0) = 30, bottom(0) = 290
    };
    for (const Case& c : cases) {
        double r = 99;
        ASSERT_TRUE(RelativeDistance(c.lines, c.x, c.y, r)) << c.x << "," << c.y;
        EXPECT_NEAR(r, c.distance, 1e-12) << c.x << "," << c.y;
    }
}

TEST(RelativeDistanceTest, WhereTheLinesMeetThereIsNoDistance) {
    // The lines cross at x = 300 (top rises, bottom falls towards each other).
    const ReferenceLines crossing{{100, 100, 200, 150}, {100, 300, 200, 250}};
    double r = 42;
    EXPECT_FALSE(RelativeDistance(crossing, 300, 200, r));
    EXPECT_EQ(r, 42); // untouched
    EXPECT_FALSE(RelativeDistance(crossing, 300, 0, r));
    EXPECT_TRUE(RelativeDistance(crossing, 299, 200, r));
}

// A calibration of the bands at the distances, accepted in the order given.
Calibration Knots(std::initializer_list<std::pair<double, double>> bands) {
    Calibration c;
    double last = NoBandYet;
    for (auto [distance, size] : bands)
        EXPECT_TRUE(AcceptMarkerBand(c, distance, size, last));
    SplineSetup(c);
    return c;
}

TEST(MarkerBands, OnlyBandsBelowTheLastAcceptedOneAreTaken) {
    Calibration c;
    double last = NoBandYet;
    EXPECT_TRUE(AcceptMarkerBand(c, 0.1, 23.1, last));
    EXPECT_FALSE(AcceptMarkerBand(c, 0.1, 9.4, last));  // at the same height
    EXPECT_FALSE(AcceptMarkerBand(c, 0.05, 9.4, last)); // above it
    EXPECT_TRUE(AcceptMarkerBand(c, 0.3, 6.6, last));
    EXPECT_EQ(c.n, 2);
    EXPECT_DOUBLE_EQ(c.X[2], 0.3);
    EXPECT_DOUBLE_EQ(c.Y[2], std::log(6.6));
    EXPECT_DOUBLE_EQ(last, 0.3);
    // Full at thirty bands.
    for (int k = 3; k <= MaxMarkerBands; ++k)
        EXPECT_TRUE(AcceptMarkerBand(c, 0.3 + k, 1.0, last));
    EXPECT_FALSE(AcceptMarkerBand(c, 100.0, 1.0, last));
    EXPECT_EQ(c.n, MaxMarkerBands);
}

TEST(Spline, TwoKnotsGiveTheGeometricMeanHalfway) {
    Calibration c = Knots({{0.2, 23.13}, {0.6, 2.32}});
    EXPECT_NEAR(CalibratedSize(0.4, c), std::sqrt(23.13 * 2.32), 1e-9);
    // A straight line in (distance, log size), also beyond the knots.
    EXPECT_NEAR(std::log(CalibratedSize(1.0, c)),
                std::log(2.32) + (std::log(2.32) - std::log(23.13)), 1e-9);
}

TEST(Spline, AKnotGivesItsBandsSize) {
    const double sizes[] = {23.13, 9.42, 6.56, 4.36, 2.32, 2.03, 0.56};
    const double distances[] = {0.05, 0.21, 0.3, 0.42, 0.63, 0.7, 1.1};
    Calibration c;
    double last = NoBandYet;
    for (int k = 0; k < 7; ++k)
        ASSERT_TRUE(AcceptMarkerBand(c, distances[k], sizes[k], last));
    SplineSetup(c);
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(CalibratedSize(distances[k], c), sizes[k], 1e-9 * sizes[k]) << k;
    EXPECT_EQ(c.M[1], 0.0);
    EXPECT_EQ(c.M[7], 0.0);
}

TEST(Spline, TheNaturalCubicThroughThreeKnots) {
    // Through (0, 0), (1, 1), (2, 0) the natural spline is 1.5 x - 0.5 x^3 on [0, 1]:
    // M[2] = S''(1) / 6 = -0.5.
    Calibration c;
    c.n = 3;
    c.X[1] = 0, c.X[2] = 1, c.X[3] = 2;
    c.Y[1] = 0, c.Y[2] = 1, c.Y[3] = 0;
    SplineSetup(c);
    EXPECT_DOUBLE_EQ(c.M[2], -0.5);
    for (double x : {0.0, 0.25, 0.5, 0.9, 1.0})
        EXPECT_NEAR(SplineValue(x, c), 1.5 * x - 0.5 * x * x * x, 1e-12) << x;
    EXPECT_NEAR(SplineValue(1.5, c), 0.6875, 1e-12); // mirror image of 0.5
    // Beyond the last knot the last interval's cubic goes on.
    EXPECT_NEAR(SplineValue(3.0, c), 1.5 * -1 - 0.5 * -1 * -1 * -1, 1e-12);
}

TEST(Spline, KnotsOnAStraightLineGiveThatLine) {
    Calibration c = Knots(
        {{0.1, std::exp(3.0)}, {0.3, std::exp(2.0)}, {0.4, std::exp(1.5)}, {0.8, std::exp(-0.5)}});
    for (int i = 1; i <= c.n; ++i)
        EXPECT_NEAR(c.M[i], 0.0, 1e-12);
    EXPECT_NEAR(SplineValue(0.55, c), 3.5 - 5 * 0.55, 1e-12);
}

} // namespace
