// The downhill-simplex minimiser on small functions.
#include "mapping/minimise.h"

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A function with its start, steps and a record of every point it was evaluated at.
struct Problem {
    int n = 0;
    ParameterVector start{};
    ParameterVector steps{};
    std::function<double(const ParameterVector&)> f;
    int stopAtCall = 0; // set stop at this evaluation (1 = the first), 0: never
    std::vector<ParameterVector> evaluated;
    std::vector<double> progressValues;
    const ParameterVector* tolerance = nullptr;

    static void Init(void* c, int& n, ParameterVector& start, ParameterVector& steps) {
        auto& p = *static_cast<Problem*>(c);
        n = p.n;
        start = p.start;
        steps = p.steps;
    }
    static double Objective(void* c, int, const ParameterVector& x, bool& stop) {
        auto& p = *static_cast<Problem*>(c);
        p.evaluated.push_back(x);
        if (static_cast<int>(p.evaluated.size()) == p.stopAtCall) stop = true;
        return p.f(x);
    }
    static void Progress(void* c, int, const ParameterVector&, double value, bool&) {
        static_cast<Problem*>(c)->progressValues.push_back(value);
    }

    ParameterVector Run(int& count, bool& stopped) {
        MinimiserRoutines r;
        r.context = this;
        r.init = Init;
        r.objective = Objective;
        r.progress = Progress;
        r.tolerance = tolerance;
        ParameterVector result{};
        Minimise(r, count, result, stopped);
        return result;
    }
};

TEST(Minimise, NoParameters) {
    Problem p;
    p.start[1] = 42; // beyond n: copied along, never moved
    p.f = [](const ParameterVector&) { return 3.0; };
    int count = -1;
    bool stopped = true;
    ParameterVector x = p.Run(count, stopped);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(stopped);
    EXPECT_EQ(p.evaluated.size(), 1u);
    EXPECT_EQ(x, p.start);
}

TEST(Minimise, OneParameterEndsWhenBothValuesAreEqual) {
    Problem p;
    p.n = 1;
    p.start[1] = 0;
    p.steps[1] = 0.2;
    p.f = [](const ParameterVector& x) { return (x[1] - 0.7) * (x[1] - 0.7); };
    int count = 0;
    bool stopped = true;
    ParameterVector x = p.Run(count, stopped);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(stopped);
    EXPECT_NEAR(x[1], 0.7, 1e-6);
}

TEST(Minimise, VanishingStepGrowsTenfold) {
    Problem p;
    p.n = 2;
    p.start[1] = 1e17; // an ulp of 16: 0.2 and 2 are lost, 20 is not
    p.start[2] = 0;
    p.steps[1] = p.steps[2] = 0.2;
    p.f = [](const ParameterVector&) { return 1.0; };
    int count = 0;
    bool stopped = false;
    p.Run(count, stopped);
    ASSERT_EQ(p.evaluated.size(), 3u); // constant: start and the two other vertices
    EXPECT_EQ(p.evaluated[1][1], 1e17 + 20);
    EXPECT_NE(p.evaluated[1][1], 1e17);
    EXPECT_EQ(p.evaluated[2][2], 0.2);
}

TEST(Minimise, ConstantObjectiveReturnsTheLastVertex) {
    Problem p;
    p.n = 3;
    p.start = {0, 1, 2, 3};
    p.steps[1] = p.steps[2] = p.steps[3] = 0.5;
    p.f = [](const ParameterVector&) { return 7.0; };
    int count = 0;
    bool stopped = true;
    ParameterVector x = p.Run(count, stopped);
    EXPECT_EQ(p.evaluated.size(), 4u);
    EXPECT_EQ(x, p.evaluated.back());
    EXPECT_EQ(x[3], 3.5);
    EXPECT_FALSE(stopped);
}

TEST(Minimise, StopAtTheFirstCallStillFinishesTheFirstIteration) {
    Problem p;
    p.n = 2;
    p.steps[1] = p.steps[2] = 0.2;
    p.f = [](const ParameterVector& x) {
        return (x[1] - 1) * (x[1] - 1) + (x[2] + 2) * (x[2] + 2);
    };
    p.stopAtCall = 1;
    int count = 0;
    bool stopped = false;
    ParameterVector x = p.Run(count, stopped);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(count, 2);
    // Start and two vertices; the reflection to (0.2, -0.2) is a new best: best point and
    // trial point are evaluated, the stop ends the iteration before any expansion; then best
    // point and trial point once more, and the better (here both) is the result.
    EXPECT_EQ(p.evaluated.size(), 3u + 1u + 2u + 2u);
    EXPECT_EQ(p.progressValues.size(), 1u);
    EXPECT_DOUBLE_EQ(x[1], 0.2);
    EXPECT_DOUBLE_EQ(x[2], -0.2);
    EXPECT_LT(p.f(x), p.f(p.start));
}

TEST(Minimise, QuadraticBowl) {
    Problem p;
    p.n = 2;
    p.steps[1] = p.steps[2] = 0.2;
    p.f = [](const ParameterVector& x) {
        return (x[1] - 1) * (x[1] - 1) + (x[2] + 2) * (x[2] + 2);
    };
    int count = 0;
    bool stopped = true;
    ParameterVector x = p.Run(count, stopped);
    EXPECT_FALSE(stopped);
    EXPECT_NEAR(x[1], 1, 1e-4);
    EXPECT_NEAR(x[2], -2, 1e-4);
    // Progress reports only new best values.
    ASSERT_FALSE(p.progressValues.empty());
    for (size_t i = 1; i < p.progressValues.size(); ++i)
        EXPECT_LT(p.progressValues[i], p.progressValues[i - 1]);
}

// Without a tolerance a run on a bowl goes on until its values are equal in the precision of
// the numbers; with one it ends once every vertex lies within it of the lowest, near the
// bottom, after fewer evaluations.
TEST(Minimise, ATolerancePerParameterEndsTheRunOnceTheSimplexLiesWithinIt) {
    auto bowl = [](const ParameterVector& x) {
        return (x[1] - 1) * (x[1] - 1) + 100 * (x[2] + 2) * (x[2] + 2);
    };
    Problem plain;
    plain.n = 2;
    plain.steps[1] = plain.steps[2] = 0.2;
    plain.f = bowl;
    int count = 0;
    bool stopped = true;
    plain.Run(count, stopped);

    Problem tolerant = plain;
    tolerant.evaluated.clear();
    tolerant.progressValues.clear();
    ParameterVector tolerance{};
    tolerance[1] = 1e-3;
    tolerance[2] = 1e-4;
    tolerant.tolerance = &tolerance;
    ParameterVector x = tolerant.Run(count, stopped);
    EXPECT_FALSE(stopped);
    EXPECT_NEAR(x[1], 1, 1e-2);
    EXPECT_NEAR(x[2], -2, 1e-3);
    EXPECT_LT(tolerant.evaluated.size(), plain.evaluated.size());

    // A tolerance of 0 for one parameter is none at all.
    tolerance[2] = 0;
    Problem unlimited = plain;
    unlimited.evaluated.clear();
    unlimited.tolerance = &tolerance;
    unlimited.Run(count, stopped);
    EXPECT_EQ(unlimited.evaluated.size(), plain.evaluated.size());
}

TEST(Minimise, RefusesMoreParametersThanItHolds) {
    Problem p;
    p.n = MaxParameters + 1;
    p.f = [](const ParameterVector&) { return 0.0; };
    int count = -1;
    bool stopped = false;
    p.Run(count, stopped);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(p.evaluated.empty());
}

} // namespace
