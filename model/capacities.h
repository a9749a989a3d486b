// Fixed capacities of every record and table of the suite, in one place.
#pragma once

// The Work (map, lanes, optimiser).
inline constexpr int MaxLanes = 30;         // lanes in the Work
inline constexpr int MaxMapEnzymes = 10;    // enzymes in the map
inline constexpr int MaxCutsPerEnzyme = 20; // cuts of one enzyme
inline constexpr int MaxLaneEnzymes = 10;   // enzymes of one digest
inline constexpr int MaxFragments = 30;     // observed, and calculated, fragments of a lane
inline constexpr int MaxParameters = 30;    // values in the minimiser's parameter vector

// Bounded strings of the Work.
inline constexpr int MapNameLength = 60;
inline constexpr int EnzymeNameLength = 12;
inline constexpr int LaneNameLength = 12;
inline constexpr int FileNameLength = 80;
