// Fixtures of the gel-photo tests: a small picture with no symmetry to hide a misreading, the
// standard image tools run without a shell, and small synthetic gels of known truth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/grey_image.h"
#include "image/synthetic_gel.h"

namespace geltest {

// A width x height 16-bit picture of smooth ramps and a few sharp marks.
GreyImage Pattern(int width, int height);

// Decodes bytes (any of the three formats) or fails the test.
GreyImage Decode(const std::string& bytes);

// The largest difference between two pictures of one size (65535 when they differ in size).
int LargestDifference(const GreyImage& a, const GreyImage& b);

// True when the tool can be run (it is on PATH).
bool HaveTool(const std::string& name);
// Runs the tool with the arguments (no shell); true when it exits with 0.
bool RunTool(const std::vector<std::string>& arguments);

// A straight gel of `lanes` lanes, the first the ladder, the others digests of a 20 kB molecule.
SyntheticGelSpec StraightGel(const std::string& ladder, int lanes, int width = 640, int height = 480);

} // namespace geltest

#define REQUIRE_IMAGE_TOOL(name)                                                                   \
    do {                                                                                           \
        if (!geltest::HaveTool(name)) GTEST_SKIP() << name << " is not installed";                 \
    } while (0)
