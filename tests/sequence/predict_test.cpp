// The predicted work: map, lanes and bands of the test plasmid, the work file it makes, the
// digests named by the user, and every limit of the work refused with its reason.
#include <gtest/gtest.h>

#include <string>

#include "model/work_file.h"
#include "sequence/letters.h"
#include "sequence/predict.h"
#include "tests/sequence/plasmid_support.h"

namespace {

using namespace sequencetest;

Prediction Plasmid(const std::string& bases, const std::vector<std::string>& names) {
    return PredictionOf(bases, true, names);
}

TEST(Predict, TheMapAndEverySingleAndDoubleDigest) {
    const std::string bases = TestPlasmid();
    Prediction p = Plasmid(bases, {"EcoRI", "BamHI", "HindIII"});
    p.bands = true;
    auto work = std::make_unique<Work>();
    ASSERT_FALSE(PredictWork(p, *work));
    EXPECT_EQ(work->mapName, "test plasmid");
    EXPECT_DOUBLE_EQ(work->sequenceSize, 5.0);
    EXPECT_TRUE(work->circular);
    EXPECT_TRUE(work->sizeFixed);
    ASSERT_EQ(work->enzymeCount, 3);
    EXPECT_EQ(work->enzymes[3].name, "HindIII");
    EXPECT_EQ(work->enzymes[3].letter, 'H');
    ASSERT_EQ(work->enzymes[1].cutCount, 1);
    EXPECT_DOUBLE_EQ(work->enzymes[1].cuts[1], 1001 / 5000.0);
    EXPECT_DOUBLE_EQ(work->enzymes[3].cuts[1], 3001 / 5000.0);
    EXPECT_FALSE(work->cutFree[1][1]);
    ASSERT_EQ(work->laneCount, 6);
    const char* names[] = {"EcoRI", "BamHI", "HindIII", "EcoRI+BamHI", "Eco+Hin", "Bam+Hin"};
    for (int l = 1; l <= 6; ++l)
        EXPECT_EQ(work->lanes[l].name, names[l - 1]);
    EXPECT_EQ(work->lanes[5].enzymeCount, 2);
    EXPECT_EQ(work->lanes[5].enzymeIndexes[2], 3);
    ASSERT_EQ(work->lanes[1].observedCount, 1);
    EXPECT_DOUBLE_EQ(work->lanes[1].observed[1], 5.0);
    ASSERT_EQ(work->lanes[5].observedCount, 2);
    EXPECT_DOUBLE_EQ(work->lanes[5].observed[1], 3.0);
    EXPECT_DOUBLE_EQ(work->lanes[5].observed[2], 2.0);
    // It is a work file ZUBEN reads back.
    auto again = std::make_unique<Work>();
    ASSERT_EQ(ParseWork(FormatWork(*work), *again).reason, "");
    EXPECT_EQ(again->laneCount, 6);
    EXPECT_EQ(FormatWork(*again), FormatWork(*work));
}

TEST(Predict, DigestsAsTheUserNamesThem) {
    std::vector<const Enzyme*> enzymes = Enzymes({"EcoRI", "BamHI", "PstI"});
    std::vector<std::vector<int>> digests;
    ASSERT_FALSE(ParseDigests("ecori PstI,EcoRI+BamHI  EcoRI+BamHI+EcoRI", enzymes, digests));
    EXPECT_EQ(digests, (std::vector<std::vector<int>>{{0}, {2}, {0, 1}, {0, 1}}));
    Problem unknown = ParseDigests("EcoRI+XhoI", enzymes, digests);
    EXPECT_EQ(unknown.reason, "digest 'EcoRI+XhoI': 'XhoI' is none of the enzymes given");
    EXPECT_TRUE(ParseDigests(" , ", enzymes, digests));
    EXPECT_TRUE(ParseDigests("EcoRI++BamHI", enzymes, digests));
    EXPECT_EQ(DefaultDigests(3),
              (std::vector<std::vector<int>>{{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}}));
    // Lane names shorten until they fit 12 characters.
    std::vector<const Enzyme*> many = Enzymes({"HindIII", "BamHI", "EcoRV", "SacI", "KpnI"});
    std::vector<char> letters =
        AssignLetters({"HindIII", "BamHI", "EcoRV", "SacI", "KpnI"}, nullptr);
    EXPECT_EQ(DigestLaneName(many, letters, {0, 1, 2}), "Hin+Bam+Eco");
    EXPECT_EQ(DigestLaneName(many, letters, {0, 1, 2, 3, 4}), "H+B+E+S+K");
    // EcoRI and EcoRV both begin "Eco": their lanes go by the letters.
    std::vector<const Enzyme*> alike = Enzymes({"EcoRI", "HindIII", "EcoRV"});
    EXPECT_EQ(DigestLaneName(alike, {'E', 'H', 'V'}, {0, 1}), "E+H");
    EXPECT_EQ(DigestLaneName(alike, {'E', 'H', 'V'}, {1, 2}), "H+V");
}

TEST(Predict, TheLimitsOfAWorkAreRefusedWithTheirReason) {
    const std::string plasmid = TestPlasmid();
    std::string manySites;
    for (int i = 0; i < 21; ++i)
        manySites += "GAATTCAAAA";
    std::string twoBySixteen;
    for (int i = 0; i < 16; ++i)
        twoBySixteen += "GAATTCAAAAGGATCCAAAA";
    struct Case {
        std::string bases;
        std::vector<std::string> names;
        std::string digests;
        bool bands;
        const char* reason;
    };
    const Case cases[] = {
        {plasmid,
         {"EcoRI", "BamHI", "HindIII", "PstI", "SalI", "XhoI", "KpnI", "SacI", "XbaI", "SmaI",
          "NotI"},
         "EcoRI",
         false,
         "11 enzymes given; a work holds at most 10"},
        {plasmid,
         {"EcoRI", "BamHI", "HindIII", "PstI", "SalI", "XhoI", "KpnI", "SacI"},
         "",
         false,
         "8 enzymes give 8 single and 28 double digests, 36 lanes; a work holds at most 30 "
         "lanes: name the digests you want"},
        {manySites,
         {"EcoRI"},
         "",
         false,
         "EcoRI cuts 21 times; a map holds at most 20 cuts of one enzyme"},
        {plasmid, {"NotI"}, "", false, "NotI cuts 0 times"},
        {twoBySixteen,
         {"EcoRI", "BamHI"},
         "EcoRI+BamHI",
         true,
         "digest EcoRI+BamHI gives 32 fragments; a lane holds at most 30"},
        {plasmid,
         {"Hpy99XIV_mut1"},
         "",
         false,
         "Hpy99XIV_mut1: a work holds enzyme names of at most 12 characters"},
        {plasmid,
         {"Aba13301I"},
         "",
         false,
         "Aba13301I: REBASE does not say where it cuts (GCAAAC)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Prediction p = Plasmid(c.bases, c.names);
        p.bands = c.bands;
        if (!c.digests.empty()) {
            ASSERT_FALSE(ParseDigests(c.digests, p.enzymes, p.digests));
        }
        auto work = std::make_unique<Work>();
        work->mapName = "kept";
        Problem problem = PredictWork(p, *work);
        if (std::string(c.reason) == "NotI cuts 0 times") {
            // Not a limit: an enzyme that does not cut is a map enzyme without cuts.
            ASSERT_FALSE(problem) << problem.reason;
            EXPECT_EQ(work->enzymes[1].cutCount, 0);
            EXPECT_EQ(work->lanes[1].observedCount, 0);
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem.reason, c.reason);
        EXPECT_EQ(work->mapName, "kept");
    }
}

} // namespace
