// Where restriction enzymes cut a sequence, and the fragments of a digest.
//
// A cut position is REBASE's: the number of the base after which the top strand is cut,
// counting the sequence's bases from 1. A linear sequence has cuts at 1..n-1 only (a cut
// before its first base or after its last cuts nothing); on a circle the cut between the last
// base and the first is at n. Sites are found on both strands (a site that differs from its
// reverse complement is also looked for as that), with IUPAC codes in the site matching the
// bases they stand for; an ambiguity code in the sequence matches only an N of the site. On a
// circle, sites across the origin are found too. Cuts outside the site (BsaI, BcgI on both
// sides) count where they fall; a linear sequence loses those that fall beyond its ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "sequence/enzymes.h"

struct EnzymeCuts {
    std::vector<std::uint32_t> positions; // ascending, each once
    bool overflow = false;                // more cuts than the search kept: positions left empty
};

// No bound on the cuts kept, nor on the memory they take.
inline constexpr std::size_t KeepAllCuts = static_cast<std::size_t>(-1);

// The cuts of each enzyme on the sequence (upper-case IUPAC letters), in the order given.
// An enzyme whose cut is not known, and on a circle one whose site is longer than the circle,
// gets none. An enzyme that cuts more than keepAtMost times keeps no positions and is marked
// overflow, so a search of every enzyme on a genome holds only the cuts it was asked for.
std::vector<EnzymeCuts> FindCuts(std::string_view bases, bool circular,
                                 const std::vector<const Enzyme*>& enzymes,
                                 std::size_t keepAtMost = KeepAllCuts);

// One enzyme's cuts as VisitCuts hands them over, held compactly: the positions near the ends
// of the sequence as numbers, those between as the gaps from one to the next (7 bits a byte,
// the high bit saying another byte follows) or, where that would take more, one bit per place.
// ReadCuts gives them back as numbers.
struct PackedCuts {
    std::uint32_t count = 0;          // cuts, each place once
    bool overflow = false;            // more than keepAtMost: no positions
    std::vector<std::uint32_t> ends;  // ascending: those below `from` and those past the rest
    std::vector<std::uint8_t> packed; // the others, ascending
    bool bitmap = false;              // packed is one bit a place (bit i: place from + i)
    std::uint32_t from = 0;           // the first place the packed positions may take
};

// Hands the cut positions to take, in ascending order, a block at a time.
void ReadCuts(const PackedCuts& cuts,
              const std::function<void(std::span<const std::uint32_t>)>& take);

// The cuts of each enzyme, as FindCuts finds them, handed to visit(index, cuts) enzyme by
// enzyme in the order given, holding the packed positions of at most heldBytes at once
// (beside the search's own tables; one enzyme's alone may take more). The sequence is read
// once for every enzyme and, when their positions do not fit, again for those let go, when
// they are needed. Enzymes with the same site cut alike are handed the same cuts, which last
// only until visit returns.
void VisitCuts(std::string_view bases, bool circular, const std::vector<const Enzyme*>& enzymes,
               std::size_t keepAtMost, std::size_t heldBytes,
               const std::function<void(std::size_t, const PackedCuts&)>& visit);

// What a search over a sequence of `length` bases holds at once (sequence/limits.h).
std::size_t SitesHeldBytes(std::size_t length);

// The cuts of several enzymes together, ascending and each once.
std::vector<std::uint32_t> MergeCuts(const std::vector<const std::vector<std::uint32_t>*>& cuts);

// The fragments, in bases, of a sequence of `length` bases cut at `cuts` (ascending, each
// once, as FindCuts gives them), in map order as the digest of the mapping core gives them:
// linear, from the left end, one more than the cuts; circular, first the piece through the
// origin, as many as the cuts (none for an uncut circle).
std::vector<std::uint32_t> Fragments(const std::vector<std::uint32_t>& cuts, std::uint32_t length,
                                     bool circular);
