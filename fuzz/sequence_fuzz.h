// What every fuzz target of a sequence reader checks: a refused input leaves the sequence as it
// was; an accepted one holds only upper-case IUPAC letters, and the site search and the digest
// run on it, linear and circular, with cuts in range, in order, and fragments that add up; the
// search holding next to nothing at once hands over every enzyme in order with the same cuts.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sequence/enzymes.h"
#include "sequence/iupac.h"
#include "sequence/sequence.h"
#include "sequence/sites.h"

namespace sequencefuzz {

// A few enzymes that reach every path of the search: a palindrome, an outside cutter found on
// both strands, one cutting on both sides, a degenerate site, and a site of one base.
inline const std::vector<const Enzyme*>& SomeEnzymes() {
    static const std::vector<const Enzyme*> enzymes = [] {
        std::vector<const Enzyme*> list;
        for (const char* name : {"EcoRI", "BsaI", "BcgI", "BglI", "AccI", "AbaSI", "MspJI"})
            if (const Enzyme* e = FindEnzyme(BundledEnzymes(), name)) list.push_back(e);
        if (list.size() != 7) std::abort();
        return list;
    }();
    return enzymes;
}

inline void CheckSitesAndFragments(const std::string& bases,
                                   const std::vector<const Enzyme*>& enzymes) {
    const std::uint32_t n = std::uint32_t(bases.size());
    for (bool circular : {false, true}) {
        std::vector<EnzymeCuts> cuts = FindCuts(bases, circular, enzymes, 1000);
        std::vector<const std::vector<std::uint32_t>*> lists;
        for (const EnzymeCuts& c : cuts) {
            for (std::size_t k = 0; k < c.positions.size(); ++k) {
                std::uint32_t p = c.positions[k];
                if (p < 1 || p > (circular ? n : n - 1)) std::abort();
                if (k > 0 && c.positions[k - 1] >= p) std::abort();
            }
            lists.push_back(&c.positions);
        }
        std::uint64_t sum = 0;
        for (std::uint32_t piece : Fragments(MergeCuts(lists), n, circular))
            sum += piece;
        if (sum != n && !(circular && sum == 0)) std::abort();
        std::size_t next = 0;
        VisitCuts(bases, circular, enzymes, 1000, 1, [&](std::size_t e, const PackedCuts& found) {
            if (e != next++ || found.overflow != cuts[e].overflow) std::abort();
            std::vector<std::uint32_t> read;
            ReadCuts(found, [&](std::span<const std::uint32_t> block) {
                read.insert(read.end(), block.begin(), block.end());
            });
            if (read != cuts[e].positions || found.count != read.size()) std::abort();
        });
        if (next != enzymes.size()) std::abort();
    }
}

// The checks after a reader ran on fuzz input: `read` is the sequence it was handed, with
// "UNTOUCHED" as its bases.
inline void CheckRead(const Problem& problem, const Sequence& read) {
    if (problem) {
        if (read.bases != "UNTOUCHED" || problem.reason.empty()) std::abort();
        return;
    }
    if (read.bases.empty()) std::abort();
    for (char c : read.bases)
        if (BaseSet(c) == 0 || c < 'A' || c > 'Z') std::abort();
    if (read.recordNumber < 1 || read.recordNumber > read.recordCount) std::abort();
    // The search is quadratic in nothing, but keep each run short.
    CheckSitesAndFragments(read.bases.substr(0, 4096), SomeEnzymes());
}

// A sequence to hand a reader.
inline Sequence Untouched() {
    Sequence s;
    s.bases = "UNTOUCHED";
    return s;
}

// The record to choose, from the first byte of the input: the first, one by number, or by name.
inline RecordChoice ChoiceOf(const std::uint8_t* data, std::size_t size) {
    RecordChoice choice;
    if (size > 0 && data[0] % 4 == 1) choice.number = 2;
    if (size > 0 && data[0] % 4 == 2) choice.name = "x";
    return choice;
}

} // namespace sequencefuzz
