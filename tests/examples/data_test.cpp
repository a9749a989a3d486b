// Tests of the bundled example files themselves: line ends, the enzyme and marker tables as the
// program reads them, and the work files with their published fragment sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "model/tables.h"
#include "model/work_file.h"
#include "tests/support/examples_support.h"
#include "tests/support/files.h"

namespace {

Work work = DefaultWork(); // the Work these tests build and evaluate

std::string messages; // what the table parsers reported

// Parses with parse, the problem and the note added to messages.
template <typename Table, typename Parse>
bool Parsed(Parse parse, const std::string& text, const std::string& fileName, Table& table) {
    std::string note;
    Problem problem = parse(text, fileName, table, note);
    messages += problem.reason + note;
    return !problem;
}

const char* const AllExampleFiles[] = {
    "zuben.enz",           "zuben.mrk", "lambda.map", "pbr322.map", "lambda-perturbed.map",
    "pbr322-perturbed.map"};
const char* const WorkFiles[] = {"lambda.map", "pbr322.map", "lambda-perturbed.map",
                                 "pbr322-perturbed.map"};

TEST(ExampleFiles, EveryLineEndsWithCarriageReturnAndLineFeed) {
    for (const char* name : AllExampleFiles) {
        std::string text = testsupport::ReadFile(ExamplePath(name));
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name << " at " << i;
            }
            if (text[i] == '\r') {
                ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << name;
            }
            ASSERT_TRUE(text[i] == '\r' || text[i] == '\n' || (text[i] >= ' ' && text[i] < 127))
                << name << " has a byte " << int(static_cast<unsigned char>(text[i]));
        }
    }
}

TEST(ExampleEnzymeTable, LoadsWithDistinctLettersAndTheCommonEnzymes) {
    auto table = std::make_unique<EnzymeTable>();
    messages.clear();
    ASSERT_TRUE(Parsed(ParseEnzymeTable, testsupport::ReadFile(ExamplePath("zuben.enz")),
                       "zuben.enz", *table));
    EXPECT_EQ(messages, "");
    EXPECT_EQ(table->count, 25);
    std::set<char> letters;
    for (int i = 1; i <= table->count; ++i) {
        EXPECT_TRUE(letters.insert(table->entries[i].letter).second) << table->entries[i].name;
        EXPECT_NE(table->entries[i].letter, ';');
        EXPECT_NE(table->entries[i].letter, ' ');
    }
    struct Expected {
        int index;
        const char* name;
        char letter;
    };
    const Expected expected[] = {{1, "EcoRI", 'E'},  {2, "HindIII", 'H'}, {3, "BamHI", 'B'},
                                 {4, "SalI", 'S'},   {5, "PstI", 'P'},    {12, "EcoRV", 'V'},
                                 {15, "PvuII", 'U'}, {20, "BstEII", 'T'}, {25, "NruI", 'F'}};
    for (const Expected& e : expected) {
        EXPECT_EQ(table->entries[e.index].name, e.name);
        EXPECT_EQ(table->entries[e.index].letter, e.letter) << e.name;
    }
}

TEST(ExampleMarkerTable, HoldsThePublishedMarkersSmallestBandFirst) {
    auto table = std::make_unique<MarkerTable>();
    messages.clear();
    ASSERT_TRUE(Parsed(ParseMarkerTable, testsupport::ReadFile(ExamplePath("zuben.mrk")),
                       "zuben.mrk", *table));
    EXPECT_EQ(messages, "");
    struct Expected {
        const char* name;
        char letter;
        std::vector<double> bands;
        double sum; // kB: the genome the marker was cut from, 0 for a ladder
    };
    const Expected expected[] = {
        {"lambda/Hind", 'L', {0.125, 0.564, 2.027, 2.322, 4.361, 6.557, 9.416, 23.130}, 48.502},
        {"lambda/Eco", 'E', {3.530, 4.878, 5.643, 5.804, 7.421, 21.226}, 48.502},
        {"lambda/E+H",
         'D',
         {0.125, 0.564, 0.831, 0.947, 1.375, 1.584, 1.904, 2.027, 3.530, 4.268, 4.973, 5.148,
          21.226},
         48.502},
        {"lambda/BstE",
         'B',
         {0.117, 0.224, 0.702, 1.264, 1.371, 1.929, 2.323, 3.675, 4.324, 4.822, 5.686, 6.369, 7.242,
          8.454},
         48.502},
        {"phiX/HaeIII",
         'P',
         {0.072, 0.118, 0.194, 0.234, 0.271, 0.281, 0.310, 0.603, 0.872, 1.078, 1.353},
         5.386},
        {"1 kb ladder",
         'K',
         {0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0, 6.0, 8.0, 10.0},
         0},
        {"100bp ladder", 'C', {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.517}, 0},
    };
    ASSERT_EQ(table->count, int(std::size(expected)));
    for (int m = 1; m <= table->count; ++m) {
        const Marker& marker = table->markers[m];
        const Expected& e = expected[m - 1];
        EXPECT_EQ(marker.name, e.name);
        EXPECT_EQ(marker.letter, e.letter) << e.name;
        ASSERT_EQ(marker.bandCount, int(e.bands.size())) << e.name;
        double sum = 0;
        for (int b = 1; b <= marker.bandCount; ++b) {
            EXPECT_DOUBLE_EQ(marker.bands[b], e.bands[b - 1]) << e.name << " band " << b;
            if (b > 1) {
                EXPECT_LT(marker.bands[b - 1], marker.bands[b]) << e.name;
            }
            sum += marker.bands[b];
        }
        if (e.sum > 0) {
            EXPECT_NEAR(sum, e.sum, 1e-9) << e.name;
        }
    }
}

// The work file read through the program's own reader.
std::unique_ptr<Work> LoadExample(const char* name) {
    auto w = std::make_unique<Work>();
    EXPECT_EQ(ParseWork(testsupport::ReadFile(ExamplePath(name)), *w).reason, "") << name;
    return w;
}

TEST(ExampleWorkFiles, ReadBackAsWrittenByTheProgram) {
    for (const char* name : WorkFiles) {
        std::string text = testsupport::ReadFile(ExamplePath(name));
        auto w = std::make_unique<Work>();
        ASSERT_EQ(ParseWork(text, *w).reason, "") << name;
        EXPECT_EQ(FormatWork(*w), text) << name;
    }
}

TEST(ExampleWorkFiles, ObservedFragmentsAreLargestFirstAndAddUpToTheSequence) {
    for (const char* name : WorkFiles) {
        auto w = LoadExample(name);
        ASSERT_GT(w->laneCount, 0) << name;
        for (int l = 1; l <= w->laneCount; ++l) {
            const Lane& lane = w->lanes[l];
            double sum = 0;
            for (int f = 1; f <= lane.observedCount; ++f) {
                if (f > 1) {
                    EXPECT_GE(lane.observed[f - 1], lane.observed[f]) << lane.name;
                }
                sum += lane.observed[f];
            }
            EXPECT_NEAR(sum, w->sequenceSize, 1e-9) << name << " lane " << lane.name;
        }
    }
}

TEST(ExampleWorkFiles, MapsHaveTheirPublishedShape) {
    struct Expected {
        const char* file;
        double size;
        bool circular;
        int lanes;
        std::vector<int> cutCounts;
    };
    const Expected expected[] = {
        {"lambda.map", 48.502, false, 7, {5, 7, 5}},
        {"lambda-perturbed.map", 48.502, false, 7, {5, 7, 5}},
        {"pbr322.map", 4.361, true, 11, {1, 1, 1, 1, 1, 1, 1}},
        {"pbr322-perturbed.map", 4.361, true, 11, {1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Expected& e : expected) {
        auto w = LoadExample(e.file);
        EXPECT_DOUBLE_EQ(w->sequenceSize, e.size) << e.file;
        EXPECT_EQ(w->circular, e.circular) << e.file;
        EXPECT_EQ(w->laneCount, e.lanes) << e.file;
        ASSERT_EQ(w->enzymeCount, int(e.cutCounts.size())) << e.file;
        for (int i = 1; i <= w->enzymeCount; ++i)
            EXPECT_EQ(w->enzymes[i].cutCount, e.cutCounts[i - 1]) << e.file << " enzyme " << i;
    }
}

// A perturbed map has the lanes of its exact map and every cut moved by 1 to 3 % of the
// sequence, except the cuts of the enzymes it keeps as references.
TEST(ExampleWorkFiles, PerturbedMapsDifferOnlyInTheirCutsEachMovedOneToThreePercent) {
    struct Pair {
        const char* exact;
        const char* moved;
        const char* referenceLetters;
    };
    for (const Pair& pair : {Pair{"lambda.map", "lambda-perturbed.map", ""},
                             Pair{"pbr322.map", "pbr322-perturbed.map", "EH"}}) {
        auto exact = LoadExample(pair.exact);
        auto moved = LoadExample(pair.moved);
        EXPECT_EQ(exact->sequenceSize, moved->sequenceSize);
        ASSERT_EQ(exact->laneCount, moved->laneCount);
        for (int l = 1; l <= exact->laneCount; ++l) {
            ASSERT_EQ(exact->lanes[l].observedCount, moved->lanes[l].observedCount);
            for (int f = 1; f <= exact->lanes[l].observedCount; ++f) {
                EXPECT_EQ(exact->lanes[l].observed[f], moved->lanes[l].observed[f]);
            }
        }
        ASSERT_EQ(exact->enzymeCount, moved->enzymeCount);
        for (int i = 1; i <= exact->enzymeCount; ++i) {
            const MapEnzyme& enzyme = exact->enzymes[i];
            bool reference =
                std::string(pair.referenceLetters).find(enzyme.letter) != std::string::npos;
            ASSERT_EQ(enzyme.cutCount, moved->enzymes[i].cutCount);
            for (int c = 1; c <= enzyme.cutCount; ++c) {
                double shift = std::fabs(moved->enzymes[i].cuts[c] - enzyme.cuts[c]);
                if (reference) {
                    EXPECT_EQ(shift, 0) << pair.moved << " " << enzyme.name;
                } else {
                    EXPECT_GE(shift, 0.0099) << pair.moved << " " << enzyme.name << " " << c;
                    EXPECT_LE(shift, 0.0301) << pair.moved << " " << enzyme.name << " " << c;
                }
            }
        }
    }
}

} // namespace
