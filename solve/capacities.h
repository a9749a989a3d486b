// Fixed capacities of the map search, in one place: what one map may hold, and the limits that
// keep the search's own bookkeeping bounded.
#pragma once

#include <cstddef>

#include "model/capacities.h"

// The most cuts the search places in one map (all enzymes together).
inline constexpr int MaxSolveCuts = 60;

// The most doublets and lost fragments one lane may hold.
inline constexpr int MaxExtrasPerLane = 8;

// Positions of the search's distance matrix: the two ends, the last cut, and each lane's last
// and (on a circle) first cut.
inline constexpr int MaxSlots = 2 * MaxLanes + 4;

// Choices for one fragment: every band, every band a second time (a doublet), lost.
inline constexpr int MaxOptions = 2 * MaxFragments + 1;

// Branches of the top of the search tree handed to the threads, at least; and the most cuts
// placed before a branch is handed out.
inline constexpr int MinTasks = 64;
inline constexpr int MaxTaskCuts = 4;

// Likelihood mode: maps one branch of the search keeps, its likeliest; the others it counts.
inline constexpr long MaxBranchMaps = 500;

// Likelihood mode: maps whose cuts all lie within this share of the size of each other are one.
inline constexpr double LikelihoodMergeShare = 0.01;

// Likelihood mode: maps merged (the likeliest), listed and weighed one by one; the others
// count together.
inline constexpr long MaxMergedMaps = 5000;

// Vectors of cut counts of one number of extra fragments, at most, and the steps of the walk
// that finds them.
inline constexpr std::size_t MaxCountVectors = 10000;
inline constexpr long MaxCountNodes = 10000000;

// Bytes the search's stacks of states and matrices and its branches may hold in all threads
// together (a 60-cut map on 30 lanes needs about 35 MB a thread at its deepest).
inline constexpr long MaxSearchBytes = 2L << 30;
