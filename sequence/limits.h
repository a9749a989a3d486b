// Capacities of the sequence layer: the largest files its readers take, the longest
// recognition site, and the bounds of the diagnostic-digest search.
#pragma once

#include <cstddef>
#include <cstdint>

// Largest sequence file read: far beyond a bacterial genome (5 Mb) in any format, so that a
// wrong or endless input (/dev/zero) is refused at once. Bases are counted in 32 bits.
inline constexpr std::size_t MaxSequenceFileBytes = std::size_t(1) << 30;
// Largest enzyme file read (REBASE's withrefm holds about 10 MB; the bundled table 70 kB).
inline constexpr std::size_t MaxEnzymeFileBytes = std::size_t(1) << 27;

// Longest recognition site taken (REBASE's longest Type II sites have about 20 bases).
inline constexpr int MaxSiteLength = 40;
// The packed cut positions a search of many enzymes over a sequence holds at once (see
// VisitCuts): no more bytes than the sequence has bases, but at least this much, which any
// plasmid's cuts fit in.
inline constexpr std::size_t SitesHeldBytesAtLeast = std::size_t(1) << 20;

// Longest enzyme name taken from an enzyme file.
inline constexpr int MaxEnzymeNameLength = 40;

// A digest for a diagnostic gel: its bands lie within these sizes (kB), and two bands closer
// than this fraction of the larger run as one.
inline constexpr double DiagnosticSmallestBand = 0.25;
inline constexpr double DiagnosticLargestBand = 10.0;
inline constexpr double DiagnosticResolution = 0.05;
// Enzymes cutting the sequence more often than this are not offered for a diagnostic digest.
inline constexpr int DiagnosticMaxCuts = 10;
// Digests the choice prints.
inline constexpr int DiagnosticShown = 5;

// Fragments below this size (kB) run off an ordinary agarose gel: missing bands of this size
// are expected.
inline constexpr double SmallestVisibleFragment = 0.1;
