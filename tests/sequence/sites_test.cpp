// Sites and fragments: small sequences with hand-checked cuts (the origin of a circle, a
// degenerate site, a non-palindromic site on the bottom strand, outside cutters), and the
// one-pass search against a direct search of every place on random sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sequence/enzymes.h"
#include "sequence/iupac.h"
#include "sequence/sites.h"

namespace {

using Cuts = std::vector<std::uint32_t>;

const Enzyme& Named(const char* name) {
    const Enzyme* e = FindEnzyme(BundledEnzymes(), name);
    if (!e) ADD_FAILURE() << name << " is not in the bundled table";
    static const Enzyme none;
    return e ? *e : none;
}

Cuts CutsOf(const char* enzyme, const std::string& bases, bool circular) {
    std::vector<EnzymeCuts> found = FindCuts(bases, circular, {&Named(enzyme)});
    return found[0].positions;
}

TEST(Sites, HandCheckedCutsOnBothStrandsAndAcrossTheOrigin) {
    struct Case {
        const char* what;
        const char* enzyme;
        std::string bases;
        bool circular;
        Cuts cuts;
    };
    const Case cases[] = {
        {"EcoRI G^AATTC after its G", "EcoRI", "AAAAGAATTCAAAA", false, {5}},
        {"a site across the origin", "EcoRI", "ATTCAAAAAAAAGA", true, {13}},
        {"the same, linear: no site", "EcoRI", "ATTCAAAAAAAAGA", false, {}},
        {"a cut at the origin itself", "EcoRI", "AATTCAAAAAAAAG", true, {14}},
        {"degenerate GT^MKAC", "AccI", "AAAAGTAGACAAAAGTCTACAAAAGTGGACAAAA", false, {6, 16}},
        {"N in the site", "BglI", "AAGCCATGCAGGCAA", false, {9}},
        {"BsaI past its site", "BsaI", "AAAAGGTCTCATTTTAAAA", false, {11}},
        {"BsaI on the bottom strand", "BsaI", "AAAAAAAAAAGAGACCAAAA", false, {5}},
        {"BsaI cutting past a linear end", "BsaI", "AAAAAAGGTCTC", false, {}},
        {"BsaI cutting past the origin", "BsaI", "AAAAAAGGTCTC", true, {1}},
        {"BcgI on both sides",
         "BcgI",
         std::string(20, 'A') + "CGAAAAAAATGC" + std::string(28, 'A'),
         false,
         {10, 44}},
        {"BcgI, one side beyond the end",
         "BcgI",
         std::string(5, 'A') + "CGAAAAAAATGC" + std::string(28, 'A'),
         false,
         {29}},
        {"an ambiguity code at a base of the site", "EcoRI", "AAAAGRATTCAAAA", false, {}},
        {"an N at an N of the site", "BglI", "AAGCCANGCAGGCAA", false, {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CutsOf(c.enzyme, c.bases, c.circular), c.cuts);
    }
}

TEST(Sites, EnzymesOverTheLimitKeepNoPositions) {
    const std::string bases = "AGAATTCAAGAATTCAAGAATTCA";
    std::vector<const Enzyme*> enzymes{&Named("EcoRI"), &Named("BamHI")};
    std::vector<EnzymeCuts> kept = FindCuts(bases, false, enzymes, 3);
    EXPECT_EQ(kept[0].positions, (Cuts{2, 10, 18}));
    EXPECT_FALSE(kept[0].overflow);
    std::vector<EnzymeCuts> over = FindCuts(bases, false, enzymes, 2);
    EXPECT_TRUE(over[0].overflow);
    EXPECT_TRUE(over[0].positions.empty());
    EXPECT_FALSE(over[1].overflow);
}

TEST(Sites, FragmentsInMapOrder) {
    EXPECT_EQ(Fragments({2, 7}, 10, false), (Cuts{2, 5, 3}));
    EXPECT_EQ(Fragments({2, 7}, 10, true), (Cuts{5, 5}));
    EXPECT_EQ(Fragments({3}, 10, true), (Cuts{10}));
    EXPECT_EQ(Fragments({10}, 10, true), (Cuts{10}));
    EXPECT_EQ(Fragments({}, 10, true), (Cuts{}));
    EXPECT_EQ(Fragments({}, 10, false), (Cuts{10}));
    Cuts a{2, 7}, b{5, 7};
    EXPECT_EQ(MergeCuts({&a, &b}), (Cuts{2, 5, 7}));
}

// The cuts as the definition gives them, place by place: every start, both strands.
Cuts DirectCuts(const Enzyme& e, const std::string& bases, bool circular) {
    const long n = long(bases.size()), length = long(e.site.size());
    Cuts cuts;
    if (!e.cutKnown || (circular && length > n)) return cuts;
    struct Strand {
        std::string site;
        std::vector<int> offsets;
    };
    std::vector<Strand> strands{{e.site, {e.cut.top}}};
    if (e.cutsTwice) strands[0].offsets.push_back(e.second.top);
    if (!IsPalindromic(e.site)) {
        strands.push_back({ReverseComplement(e.site), {int(length) - e.cut.bottom}});
        if (e.cutsTwice) strands[1].offsets.push_back(int(length) - e.second.bottom);
    }
    for (const Strand& s : strands)
        for (long start = 0; start < (circular ? n : n - length + 1); ++start) {
            bool match = true;
            for (long k = 0; k < length && match; ++k) {
                std::uint8_t want = BaseSet(s.site[std::size_t(k)]);
                std::uint8_t have = BaseSet(bases[std::size_t((start + k) % n)]);
                match = want == 15 || (__builtin_popcount(have) == 1 && (have & want));
            }
            if (!match) continue;
            for (int offset : s.offsets) {
                long cut = start + offset;
                if (circular) {
                    cut %= n;
                    if (cut <= 0) cut += n;
                } else if (cut < 1 || cut > n - 1) {
                    continue;
                }
                cuts.push_back(std::uint32_t(cut));
            }
        }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

TEST(Sites, TheOnePassSearchFindsWhatEveryPlaceShows) {
    std::vector<const Enzyme*> enzymes;
    for (const Enzyme& e : BundledEnzymes().enzymes)
        enzymes.push_back(&e);
    std::mt19937 random(19);
    // Mostly bases, now and then an ambiguity code; lengths from shorter than any word of the
    // search to a few hundred.
    const char* letters = "ACGTACGTACGTACGTACGTACGTACGTNRY";
    for (std::size_t length : {1, 3, 5, 6, 7, 12, 40, 333}) {
        std::string bases;
        for (std::size_t i = 0; i < length; ++i)
            bases += letters[random() % 31];
        for (bool circular : {false, true}) {
            SCOPED_TRACE(bases + (circular ? " circular" : " linear"));
            std::vector<EnzymeCuts> found = FindCuts(bases, circular, enzymes);
            int differing = 0;
            for (std::size_t e = 0; e < enzymes.size(); ++e)
                if (found[e].positions != DirectCuts(*enzymes[e], bases, circular) &&
                    ++differing <= 3)
                    ADD_FAILURE() << enzymes[e]->name << " " << SiteNotation(*enzymes[e]);
        }
    }
}

// The search with a bound on what it holds: every enzyme handed over once, in the order given,
// with the cuts a direct look finds, whether it holds everything at once or so little that it
// lets go of all but one site at a time and reads the sequence again and again. The sequence
// is long enough for the positions to be packed as gaps and, for the enzymes of one base, as
// bits; and for more cuts than wait at once.
TEST(Sites, TheSearchWithBoundedMemoryHandsOverEveryEnzymeInOrder) {
    std::vector<const Enzyme*> enzymes;
    for (const Enzyme& e : BundledEnzymes().enzymes)
        enzymes.push_back(&e);
    std::mt19937 random(46);
    const char* letters = "ACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTN";
    std::string bases;
    for (int i = 0; i < 2000; ++i)
        bases += letters[random() % 41];
    for (bool circular : {false, true}) {
        std::vector<Cuts> direct;
        for (const Enzyme* e : enzymes)
            direct.push_back(DirectCuts(*e, bases, circular));
        for (std::size_t held :
             {std::size_t(0), std::size_t(1500), std::size_t(20000), KeepAllCuts}) {
            SCOPED_TRACE(std::string(circular ? "circular" : "linear") + ", holding " +
                         std::to_string(held) + " bytes");
            // Holding nothing, a site a reading: the first hundred enzymes are enough.
            const std::vector<const Enzyme*> some(
                enzymes.begin(), enzymes.begin() + long(held == 0 ? 100 : enzymes.size()));
            std::size_t next = 0;
            int differing = 0;
            VisitCuts(bases, circular, some, KeepAllCuts, held,
                      [&](std::size_t e, const PackedCuts& cuts) {
                          ASSERT_EQ(e, next++);
                          Cuts read;
                          ReadCuts(cuts, [&](std::span<const std::uint32_t> block) {
                              read.insert(read.end(), block.begin(), block.end());
                          });
                          EXPECT_EQ(cuts.count, read.size());
                          if (read != direct[e] && ++differing <= 3)
                              ADD_FAILURE() << enzymes[e]->name << " " << SiteNotation(*enzymes[e]);
                      });
            EXPECT_EQ(next, some.size());
        }
    }
}

// With a bound on the cuts kept, the enzymes over it are marked and hold nothing, however the
// search holds the rest.
TEST(Sites, TheBoundedSearchMarksTheEnzymesOverTheLimit) {
    std::vector<const Enzyme*> enzymes{&Named("AbaSI"), &Named("EcoRI"), &Named("MspJI"),
                                       &Named("Sau3AI")};
    std::mt19937 random(7);
    std::string bases;
    for (int i = 0; i < 4000; ++i)
        bases += "ACGT"[random() % 4];
    for (std::size_t held : {std::size_t(0), KeepAllCuts}) {
        std::vector<EnzymeCuts> all = FindCuts(bases, false, enzymes);
        const std::size_t limit = all[3].positions.size(); // Sau3AI's: fewer than the dense ones
        VisitCuts(bases, false, enzymes, limit, held, [&](std::size_t e, const PackedCuts& cuts) {
            const bool over = all[e].positions.size() > limit;
            EXPECT_EQ(cuts.overflow, over) << enzymes[e]->name;
            if (over)
                EXPECT_TRUE(cuts.packed.empty() && cuts.ends.empty()) << enzymes[e]->name;
            else
                EXPECT_EQ(cuts.count, all[e].positions.size()) << enzymes[e]->name;
        });
    }
}

} // namespace
