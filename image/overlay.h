// The overlay: the photo as it was read (stretched between the darkest and brightest few
// pixels of the gel, a frame round it left out) with what was found drawn on the gel, so that the user can judge it at a glance: each
// lane's edges (yellow for a ladder, cyan for samples) and number above it, each band as a
// line across its lane with its size in kB (green; orange for a band taken to hold two or
// three fragments, with "x2" or "x3"; red beyond the ladder's range; a ladder band in yellow
// with the ladder's size).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/gel_analysis.h"
#include "image/grey_image.h"
#include "image/ladders.h"
#include "platform/problem.h"

// The overlay as RGB pixels, 3 bytes a pixel, image.width x image.height.
std::vector<std::uint8_t> DrawOverlay(const GreyImage& image, const GelAnalysis& gel, const Ladder& ladder);

// The overlay as a PNG file's bytes.
Problem EncodeOverlay(const GreyImage& image, const GelAnalysis& gel, const Ladder& ladder,
                      std::string& png);
