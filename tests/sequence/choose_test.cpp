// The diagnostic digest on small plasmids of our own whose best digest can be told by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sequence/choose.h"
#include "tests/sequence/plasmid_support.h"

namespace {

using namespace sequencetest;

std::string Names(const DiagnosticDigest& d) {
    std::string names;
    for (const Enzyme* e : d.enzymes)
        names += (names.empty() ? "" : "+") + e->name;
    return names;
}

TEST(Choose, PlainBandsFarApartComeFirst) {
    // 6 kB circle: EcoRI cuts after 1001, BamHI after 1101 (0.1 kB further), HindIII after
    // 3001, SacI after 5005 (and its isoschizomers, sold by fewer suppliers).
    DiagnosticChoice choice;
    const std::string bases =
        WithSites(6000, {{1001, "GAATTC"}, {1101, "GGATCC"}, {3001, "AAGCTT"}, {5001, "GAGCTC"}});
    choice.bases = bases;
    choice.circular = true;
    choice.candidates = Enzymes({"EcoRI", "BamHI", "HindIII", "Ecl136II", "SacI", "SstI", "NotI"});
    std::vector<DiagnosticDigest> best = ChooseDigests(choice, 20);
    std::vector<std::string> order;
    for (const DiagnosticDigest& d : best)
        order.push_back(Names(d));
    // Two bands each: BamHI+HindIII 4.1 and 1.9 have the most room between them, then 4.004
    // and 1.996, 4.0 and 2.0, ...; then the single digests (one band each); last EcoRI+BamHI, whose
    // 0.1 kB fragment runs off the gel. NotI does not cut; SacI stands for its isoschizomers.
    EXPECT_EQ(order, (std::vector<std::string>{"BamHI+HindIII", "EcoRI+SacI", "EcoRI+HindIII",
                                               "HindIII+SacI", "BamHI+SacI", "BamHI", "EcoRI",
                                               "HindIII", "SacI", "EcoRI+BamHI"}));
    EXPECT_EQ(best[1].alsoSold, (std::vector<std::string>{"Ecl136II", "SstI"}));
    EXPECT_EQ(best.back().unclear, 1);
    EXPECT_EQ(best[0].bands[Clone], (std::vector<double>{4.1, 1.9}));
    EXPECT_EQ(FormatDiagnosticDigests({best[0], best[1]}, false),
              "1. BamHI+HindIII: 4.100 1.900 kB\n"
              "2. EcoRI+SacI (or Ecl136II, SstI): 4.004 1.996 kB\n");
    choice.maxEnzymes = 1;
    EXPECT_EQ(ChooseDigests(choice, 20).size(), 4u);
}

TEST(Choose, WithAnInsertTheDigestThatTellsTheOrientation) {
    // A 4 kB vector with EcoRI after 1001 and a 2 kB insert (4001..6000) with HindIII after
    // 4401, off its middle, and XbaI in its very middle: only EcoRI+HindIII gives different
    // bands for the clone, the insert turned round and the empty vector.
    DiagnosticChoice choice;
    const std::string bases =
        WithSites(6000, {{1001, "GAATTC"}, {4401, "AAGCTT"}, {4998, "TCTAGA"}});
    choice.bases = bases;
    choice.circular = true;
    choice.insert = true;
    choice.start = 4001;
    choice.end = 6000;
    choice.candidates = Enzymes({"XbaI", "HindIII", "EcoRI"});
    std::vector<DiagnosticDigest> best = ChooseDigests(choice, 3);
    ASSERT_EQ(best.size(), 3u);
    EXPECT_EQ(Names(best[0]), "HindIII+EcoRI");
    EXPECT_EQ(best[0].telling, 3);
    EXPECT_EQ(best[1].telling, 0);
    EXPECT_EQ(FormatDiagnosticDigests({best[0]}, true), "1. HindIII+EcoRI: 3.400 2.600 kB\n"
                                                        "   insert reversed: 4.594 1.406 kB\n"
                                                        "   empty vector:    4.000 kB\n");
    // HindIII alone: its site is in the insert, so the empty vector stays an uncut circle.
    const std::vector<DiagnosticDigest> all = ChooseDigests(choice, 20);
    const auto hindIII = std::find_if(all.begin(), all.end(), [](const DiagnosticDigest& d) {
        return Names(d) == "HindIII";
    });
    ASSERT_NE(hindIII, all.end());
    EXPECT_EQ(FormatDiagnosticDigests({*hindIII}, true), "1. HindIII: 6.000 kB\n"
                                                          "   insert reversed: 6.000 kB\n"
                                                          "   empty vector:    none (uncut)\n");
}

} // namespace
