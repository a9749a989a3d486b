// Size ladders: the common ones built in with their published sizes and band masses, and a
// ladder given as a list of sizes. Sizes are in kB, as everywhere in the suite.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/problem.h"

struct LadderBand {
    double sizeKb = 0;
    double mass = 1;        // relative amount of DNA (ng at the maker's load where published)
    bool reference = false; // one of the brighter bands the maker puts in to find one's way
};

struct Ladder {
    std::string name;  // as --ladder takes it ("neb-1kb")
    std::string title; // as the maker calls it
    std::vector<LadderBand> bands; // largest first
};

// The built-in ladders, in the order the help lists them.
const std::vector<Ladder>& BuiltInLadders();

// The built-in ladder of that name (case and the characters " -_/" do not matter, so
// "NEB 1 kb", "neb-1kb" and "neb_1KB" are one); null when there is none.
const Ladder* FindLadder(std::string_view name);

// The names of the built-in ladders joined by ", ", for messages.
std::string LadderNames();

// A ladder from "10,8,6,5,4,3,2,1.5,1,0.5" (kB, any order; equal masses). At least two sizes
// above 0, all different, at most MaxLadderSizes.
Problem ParseLadderSizes(std::string_view text, Ladder& ladder);
