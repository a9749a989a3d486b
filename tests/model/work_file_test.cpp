// The work file: the example file byte for byte, round trips, and refusal of damaged files.
#include "model/work_file.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/safe_writing_cases.h"

namespace {

// Where and why a file is refused: the line (counted from 1; 0 for the file as a whole) and
// the reason, as the problem's reason reads them ("line 7: not a number: '5,0'").
struct Where {
    int line = 0;
    std::string reason;
    std::string Text() const {
        return line == 0 ? reason : "line " + std::to_string(line) + ": " + reason;
    }
};

Work work = DefaultWork(); // the Work these tests build and evaluate

using namespace safe_writing_test;

// Lines joined with CR LF, each line ended by one.
std::string Crlf(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\r\n";
    return out;
}

// The circular test plasmid of 2.686 kB with two lanes and two enzymes.
Work TestPlasmid() {
    Work w;
    SetDefaultWork(w);
    w.mapName = "test plasmid";
    w.sequenceSize = 2.686;
    w.circular = true;
    w.laneCount = 2;
    w.lanes[1].name = "1";
    w.lanes[1].enzymeCount = 1;
    w.lanes[1].enzymeIndexes[1] = 1;
    w.lanes[1].observedCount = 1;
    w.lanes[1].observed[1] = 2.686;
    w.lanes[2].name = "2";
    w.lanes[2].enzymeCount = 2;
    w.lanes[2].enzymeIndexes[1] = 1;
    w.lanes[2].enzymeIndexes[2] = 2;
    w.lanes[2].observedCount = 2;
    w.lanes[2].observed[1] = 1.880;
    w.lanes[2].observed[2] = 0.806;
    w.enzymeCount = 2;
    w.enzymes[1].name = "EcoRI";
    w.enzymes[1].letter = 'E';
    w.enzymes[1].cutCount = 1;
    w.enzymes[1].cuts[1] = 0.15;
    w.enzymes[2].name = "HindIII";
    w.enzymes[2].letter = 'H';
    w.enzymes[2].cutCount = 1;
    w.enzymes[2].cuts[1] = 0.45;
    return w;
}

const std::string TestPlasmidFile = Crlf({
    "ZUBEN work:         ",
    "name              : test plasmid",
    "size (in kB)      :   2.686",
    "last pos (0<x<1)  : 0.0000",
    "circular sequence : TRUE",
    "Number of lanes   : 2",
    "lane              : 1",
    "  No of enzymes   : 1",
    "  what enzymes    :  1 ",
    "  No of fragments : 1",
    "  what fragments  :   2.686 ",
    "lane              : 2",
    "  No of enzymes   : 2",
    "  what enzymes    :  1  2 ",
    "  No of fragments : 2",
    "  what fragments  :   1.880   0.806 ",
    "Total enzymes     : 2",
    "Enzyme            : EcoRI",
    "  Abbreviation    : E",
    "  No. of cuts     : 1",
    "  what cuts       : 0.1500 ",
    "Enzyme            : HindIII",
    "  Abbreviation    : H",
    "  No. of cuts     : 1",
    "  what cuts       : 0.4500 ",
});

void ExpectSameWork(const Work& a, const Work& b) {
    EXPECT_EQ(a.mapName, b.mapName);
    EXPECT_EQ(a.sequenceSize, b.sequenceSize);
    EXPECT_EQ(a.lastPosition, b.lastPosition);
    EXPECT_EQ(a.circular, b.circular);
    ASSERT_EQ(a.laneCount, b.laneCount);
    for (int i = 1; i <= a.laneCount; ++i) {
        EXPECT_EQ(a.lanes[i].name, b.lanes[i].name);
        ASSERT_EQ(a.lanes[i].enzymeCount, b.lanes[i].enzymeCount);
        for (int k = 1; k <= a.lanes[i].enzymeCount; ++k)
            EXPECT_EQ(a.lanes[i].enzymeIndexes[k], b.lanes[i].enzymeIndexes[k]);
        ASSERT_EQ(a.lanes[i].observedCount, b.lanes[i].observedCount);
        for (int k = 1; k <= a.lanes[i].observedCount; ++k)
            EXPECT_EQ(a.lanes[i].observed[k], b.lanes[i].observed[k]);
    }
    ASSERT_EQ(a.enzymeCount, b.enzymeCount);
    for (int e = 1; e <= a.enzymeCount; ++e) {
        EXPECT_EQ(a.enzymes[e].name, b.enzymes[e].name);
        EXPECT_EQ(a.enzymes[e].letter, b.enzymes[e].letter);
        ASSERT_EQ(a.enzymes[e].cutCount, b.enzymes[e].cutCount);
        for (int k = 1; k <= a.enzymes[e].cutCount; ++k)
            EXPECT_EQ(a.enzymes[e].cuts[k], b.enzymes[e].cuts[k]);
    }
}

TEST(WorkFile, ExampleByteForByte) { EXPECT_EQ(FormatWork(TestPlasmid()), TestPlasmidFile); }

TEST(WorkFile, ReadsExampleAndSetsWeightsAndFreeCuts) {
    Work w;
    SetDefaultWork(w);
    w.laneWeights[1] = 0;
    w.markerIndex = 4;
    w.sizeFixed = true;
    ASSERT_EQ(ParseWork(TestPlasmidFile, w).reason, "");
    ExpectSameWork(w, TestPlasmid());
    EXPECT_EQ(w.laneWeights[1], 1.0);
    EXPECT_TRUE(w.cutFree[1][1]);
    EXPECT_TRUE(w.cutFree[2][1]);
    EXPECT_EQ(w.markerIndex, 4); // not part of the file
    EXPECT_TRUE(w.sizeFixed);
}

TEST(WorkFile, RoundTripRoundsSizesAndPositions) {
    Work w = TestPlasmid();
    w.circular = false;
    w.sequenceSize = 48.5024;
    w.lastPosition = 0.123456;
    w.lanes[2].observed[1] = 1.23456;
    w.enzymes[1].cuts[1] = 0.437649;
    w.lanes[1].enzymeCount = 0; // a lane with no enzymes and no fragments
    w.lanes[1].observedCount = 0;
    Work back;
    ASSERT_EQ(ParseWork(FormatWork(w), back).reason, "");
    EXPECT_EQ(back.sequenceSize, 48.502);
    EXPECT_EQ(back.lastPosition, 0.1235);
    EXPECT_EQ(back.lanes[2].observed[1], 1.235);
    EXPECT_EQ(back.enzymes[1].cuts[1], 0.4376);
    EXPECT_FALSE(back.circular);
    EXPECT_EQ(back.lanes[1].enzymeCount, 0);
    EXPECT_EQ(back.lanes[1].observedCount, 0);
}

TEST(WorkFile, CircularCutsAreWrittenWithinOneTurnLinearOnesAsTheyStand) {
    struct Case {
        bool circular;
        double cut;
        const char* written;
    } cases[] = {
        {true, 1.0098, "0.0098"},  {true, -0.25, "0.7500"}, {true, 2.5, "0.5000"},
        {true, 1.0, "1.0000"},     {true, 0.3, "0.3000"},   {false, 1.0098, "1.0098"},
        {false, -0.25, "-0.2500"},
    };
    for (const Case& c : cases) {
        Work w = TestPlasmid();
        w.circular = c.circular;
        w.enzymes[2].cuts[1] = c.cut;
        std::string text = FormatWork(w);
        EXPECT_NE(text.find("  what cuts       : " + std::string(c.written) + " \r\n"),
                  std::string::npos)
            << c.cut << (c.circular ? " circular" : " linear");
    }
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(WorkFile, LenientReading) {
    // LF alone, header with text around it, another label of 20 characters, values on the
    // lines after their label, a lower-case circular flag, a long name.
    std::string text = TestPlasmidFile;
    text = Replace(text, "ZUBEN work:         ", "saved: ZUBEN work: by hand");
    text = Replace(text, "size (in kB)      : ", "SIZE IN KILOBASES : ");
    text = Replace(text, "  what fragments  :   1.880   0.806 ",
                   "  what fragments  :\r\n   1.880\r\n\t0.806 and the rest");
    text = Replace(text, "circular sequence : TRUE", "circular sequence :   true  ");
    text = Replace(text, "test plasmid", std::string(70, 'n'));
    std::string lf;
    for (char c : text)
        if (c != '\r') lf += c;
    for (const std::string& t : {text, lf}) {
        Work w;
        ASSERT_EQ(ParseWork(t, w).reason, "");
        EXPECT_EQ(w.mapName, std::string(60, 'n'));
        EXPECT_EQ(w.sequenceSize, 2.686);
        EXPECT_TRUE(w.circular);
        EXPECT_EQ(w.lanes[2].observed[1], 1.880);
        EXPECT_EQ(w.lanes[2].observed[2], 0.806);
        EXPECT_EQ(w.enzymes[1].name, "EcoRI");
    }
}

TEST(WorkFile, CircularFlagTexts) {
    const std::pair<const char*, bool> flags[] = {
        {"TRUE", true}, {"true", true}, {"True", false}, {"yes", false}, {"FALSE", false}};
    for (auto [flag, circular] : flags) {
        Work w;
        std::string text =
            Replace(TestPlasmidFile, "sequence : TRUE", std::string("sequence : ") + flag);
        ASSERT_EQ(ParseWork(text, w).reason, "");
        EXPECT_EQ(w.circular, circular) << flag;
    }
}

TEST(WorkFile, ShortLabelShiftsTheValue) {
    Work w;
    std::string text = Replace(TestPlasmidFile, "name              : ", "name             : ");
    ASSERT_EQ(ParseWork(text, w).reason, "");
    EXPECT_EQ(w.mapName, "est plasmid");
}

TEST(WorkFile, DamagedFilesAreRefusedWholeAndChangeNothing) {
    const std::pair<std::string, ProblemCode> damaged[] = {
        {"", ProblemCode::NoHeader},
        {Replace(TestPlasmidFile, "ZUBEN work:", "ZUBEN wrk:"), ProblemCode::NoHeader},
        // cut short, at several places
        {TestPlasmidFile.substr(0, TestPlasmidFile.find("Total enzymes")), ProblemCode::Invalid},
        {TestPlasmidFile.substr(0, TestPlasmidFile.find("0.806")), ProblemCode::Invalid},
        {TestPlasmidFile.substr(0, TestPlasmidFile.rfind("  what cuts")), ProblemCode::Invalid},
        // counts beyond the capacities
        {Replace(TestPlasmidFile, "lanes   : 2", "lanes   : 31"), ProblemCode::Invalid},
        {Replace(TestPlasmidFile, "lanes   : 2", "lanes   : -1"), ProblemCode::Invalid},
        {Replace(TestPlasmidFile, "enzymes     : 2", "enzymes     : 11"), ProblemCode::Invalid},
        {Replace(TestPlasmidFile, "  No of enzymes   : 2", "  No of enzymes   : 11"),
         ProblemCode::Invalid},
        {Replace(TestPlasmidFile, "fragments : 2", "fragments : 31"), ProblemCode::Invalid},
        {Replace(TestPlasmidFile, "No. of cuts     : 1", "No. of cuts     : 21"),
         ProblemCode::Invalid},
        // a lane naming an enzyme the map does not have
        {Replace(TestPlasmidFile, ":  1  2 ", ":  1  3 "), ProblemCode::Invalid},
        {Replace(TestPlasmidFile, ":  1  2 ", ":  0  2 "), ProblemCode::Invalid},
        // values that are not numbers
        {Replace(TestPlasmidFile, "  2.686\r\nlast", "  2,686\r\nlast"), ProblemCode::Invalid},
        {Replace(TestPlasmidFile, "lanes   : 2", "lanes   : two"), ProblemCode::Invalid},
        {Replace(TestPlasmidFile, "0.1500", "nan"), ProblemCode::Invalid},
        {Replace(TestPlasmidFile, "0.1500", "1e999"), ProblemCode::Invalid},
        {Replace(TestPlasmidFile, "0.4500", "0.45x"), ProblemCode::Invalid},
        {Replace(TestPlasmidFile, "0.806", "."), ProblemCode::Invalid},
    };
    for (const auto& [text, status] : damaged) {
        Work w;
        SetDefaultWork(w);
        w.laneWeights[3] = 0.5;
        EXPECT_EQ(ParseWork(text, w).code, status) << text;
        EXPECT_EQ(w.mapName, "sequence has no name");
        EXPECT_EQ(w.laneCount, 16);
        EXPECT_EQ(w.lanes[1].enzymeCount, 0);
        EXPECT_EQ(w.laneWeights[3], 0.5);
        EXPECT_EQ(w.enzymeCount, 0);
    }
}

TEST(WorkFile, CapacitiesThemselvesAreAccepted) {
    Work w;
    SetDefaultWork(w);
    w.laneCount = MaxLanes;
    w.enzymeCount = MaxMapEnzymes;
    for (int e = 1; e <= MaxMapEnzymes; ++e) {
        w.enzymes[e].name = "E" + std::to_string(e);
        w.enzymes[e].letter = static_cast<char>('A' + e);
        w.enzymes[e].cutCount = MaxCutsPerEnzyme;
        for (int k = 1; k <= MaxCutsPerEnzyme; ++k) w.enzymes[e].cuts[k] = k / 21.0;
    }
    for (int i = 1; i <= MaxLanes; ++i) {
        w.lanes[i].name = std::to_string(i);
        w.lanes[i].enzymeCount = MaxLaneEnzymes;
        for (int k = 1; k <= MaxLaneEnzymes; ++k) w.lanes[i].enzymeIndexes[k] = k;
        w.lanes[i].observedCount = MaxFragments;
        for (int k = 1; k <= MaxFragments; ++k) w.lanes[i].observed[k] = 40.0 / k;
    }
    Work back;
    ASSERT_EQ(ParseWork(FormatWork(w), back).reason, "");
    EXPECT_EQ(FormatWork(back), FormatWork(w));
    // The size limit of the reader lies far beyond the largest file there can be.
    EXPECT_LT(FormatWork(w).size() * 20, MaxWorkFileBytes);
}

// Damaged copies of a full-size file (bytes changed, dropped, lines cut): each is either
// refused with the Work untouched or read into a Work within every capacity.
TEST(WorkFile, RandomDamageNeverOverflowsOrHalfLoads) {
    Work full;
    SetDefaultWork(full);
    full.laneCount = MaxLanes;
    full.enzymeCount = 3;
    for (int e = 1; e <= 3; ++e) {
        full.enzymes[e].name = "E";
        full.enzymes[e].letter = 'E';
        full.enzymes[e].cutCount = 5;
        for (int k = 1; k <= 5; ++k) full.enzymes[e].cuts[k] = k / 6.0;
    }
    for (int i = 1; i <= MaxLanes; ++i) {
        full.lanes[i].name = "L";
        full.lanes[i].enzymeCount = 2;
        full.lanes[i].enzymeIndexes[1] = 1;
        full.lanes[i].enzymeIndexes[2] = 3;
        full.lanes[i].observedCount = MaxFragments;
        for (int k = 1; k <= MaxFragments; ++k) full.lanes[i].observed[k] = 9.0 / k;
    }
    const std::string original = FormatWork(full);
    const char junk[] = {'9', '3', '-', '.', ' ', '\r', '\n', '\t', 'x', 'e', '\0', '\x7f'};
    std::mt19937 random(11);
    Work w;
    SetDefaultWork(w);
    for (int round = 0; round < 400; ++round) {
        std::string text = original;
        int edits = 1 + round % 6;
        for (int k = 0; k < edits; ++k) {
            size_t at = random() % text.size();
            switch (random() % 4) {
            case 0: text[at] = junk[random() % sizeof junk]; break;
            case 1: text.erase(at, 1 + random() % 30); break;
            case 2: text.insert(at, 1, junk[random() % sizeof junk]); break;
            default: text.resize(at); break;
            }
            if (text.empty()) text = "x";
        }
        Work before = w;
        if (ParseWork(text, w)) {
            EXPECT_EQ(FormatWork(w), FormatWork(before));
            continue;
        }
        ASSERT_LE(w.laneCount, MaxLanes);
        ASSERT_LE(w.enzymeCount, MaxMapEnzymes);
        for (int i = 1; i <= w.laneCount; ++i) {
            ASSERT_LE(w.lanes[i].observedCount, MaxFragments);
            ASSERT_LE(w.lanes[i].enzymeCount, MaxLaneEnzymes);
            for (int k = 1; k <= w.lanes[i].enzymeCount; ++k) {
                EXPECT_GE(w.lanes[i].enzymeIndexes[k], 1);
                EXPECT_LE(w.lanes[i].enzymeIndexes[k], w.enzymeCount);
            }
        }
        for (int e = 1; e <= w.enzymeCount; ++e) ASSERT_LE(w.enzymes[e].cutCount, MaxCutsPerEnzyme);
        SetDefaultWork(w);
    }
}

// A refused file says where and why: the line (0 for the file as a whole) and the reason.
TEST(WorkFile, DamagedFilesSayWhereAndWhy) {
    struct Case {
        std::string text;
        Where problem;
    } cases[] = {
        {"", {1, "no \"ZUBEN work:\" header"}},
        {Replace(TestPlasmidFile, "  2.686\r\nlast", "  2,686\r\nlast"),
         {3, "not a number: '2,686'"}},
        {Replace(TestPlasmidFile, "lanes   : 2", "lanes   : 31"), {6, "31 lanes, at most 30"}},
        {Replace(TestPlasmidFile, "lanes   : 2", "lanes   : two"), {6, "not a number: 'two'"}},
        {TestPlasmidFile.substr(0, TestPlasmidFile.find("0.806")), {0, "file ends inside lane 2"}},
        {TestPlasmidFile.substr(0, TestPlasmidFile.find("Total enzymes")),
         {0, "file ends inside the enzyme list"}},
        {TestPlasmidFile.substr(0, TestPlasmidFile.rfind("  what cuts")),
         {0, "file ends inside enzyme 2"}},
        {Replace(TestPlasmidFile, ":  1  2 ", ":  1  3 "),
         {14, "lane 2 names enzyme 3, the map has 2"}},
        {Replace(TestPlasmidFile, "0.4500", "0.45x"), {25, "not a number: '0.45x'"}},
    };
    for (const Case& c : cases) {
        Work w;
        SetDefaultWork(w);
        EXPECT_EQ(ParseWork(c.text, w).reason, c.problem.Text());
    }
}

// Sizes and positions are written wider than their fields when they need it, and read back, up
// to ten characters; beyond that (1e300 would be written with 300 digits) the file is refused.
TEST(WorkFile, NumbersWiderThanTheFormatHoldsAreRefused) {
    struct Case {
        std::string from, to;
        Where problem; // line 0: accepted
    } cases[] = {
        {"  2.686\r\nlast", "999999.999\r\nlast", {}},
        {"  2.686\r\nlast", "-99999.999\r\nlast", {}},
        {"  2.686\r\nlast",
         "1000000\r\nlast",
         {3, "size too large: '1000000' (at most 999999.999 kB)"}},
        {"  2.686\r\nlast",
         "1e300\r\nlast",
         {3, "size too large: '1e300' (at most 999999.999 kB)"}},
        {"  1.880", "-1e7", {16, "size too large: '-1e7' (at most 999999.999 kB)"}},
        {": 0.0000", ": 99999.9999", {}},
        {": 0.0000", ": 1e5", {4, "position too large: '1e5' (at most 99999.9999)"}},
        {"0.4500", "-1E300", {25, "position too large: '-1E300' (at most 99999.9999)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        Work w = TestPlasmid();
        const Problem problem = ParseWork(Replace(TestPlasmidFile, c.from, c.to), w);
        if (c.problem.line == 0) {
            ASSERT_EQ(problem.reason, "");
            // What was read is written back as it was, and read again.
            Work again = TestPlasmid();
            EXPECT_EQ(ParseWork(FormatWork(w), again).reason, "");
            EXPECT_NE(FormatWork(w).find(c.to.substr(0, c.to.find('\r'))), std::string::npos);
        } else {
            EXPECT_EQ(problem.code, ProblemCode::Invalid);
            EXPECT_EQ(problem.reason, c.problem.Text());
            ExpectSameWork(w, TestPlasmid());
        }
    }
}

// The check the dialogs make on a typed size is the reader's: a size fits exactly when a work
// with it as its sequence size and as a fragment reads back.
TEST(WorkFile, SizeFitsWorkFileExactlyWhenTheFileReadsBack) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double size;
        bool fits;
    } cases[] = {
        {2.686, true},        {999999.999, true},    {999999.9994, true}, {-99999.999, true},
        {999999.9996, false}, {1000000, false},      {1e300, false},      {-100000, false},
        {inf, false},         {std::nan(""), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(SizeFitsWorkFile(c.size), c.fits);
        if (!std::isfinite(c.size)) continue;
        Work w = TestPlasmid();
        w.sequenceSize = c.size;
        w.lanes[1].observed[1] = c.size;
        Work again = TestPlasmid();
        EXPECT_EQ(ParseWork(FormatWork(w), again).reason.empty(), c.fits);
    }
}

class WorkFileOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = work;
    }
    void TearDown() override { work = saved; }
    testsupport::TemporaryFolder folder{"work_file"};
    std::string dir = folder.Path();
    Work saved;
};

TEST_F(WorkFileOnDisk, SaveAndLoadThroughFiles) {
    work = TestPlasmid();
    std::string path = dir + "/test.map";
    ASSERT_EQ(SaveWork(work, path).reason, "");
    EXPECT_EQ(ReadAll(path), TestPlasmidFile);
    SetDefaultWork(work);
    ASSERT_EQ(LoadWork(work, path).reason, "");
    ExpectSameWork(work, TestPlasmid());
    EXPECT_EQ(LoadWork(work, dir + "/missing.map").code, ProblemCode::NotFound);
    ExpectSameWork(work, TestPlasmid());
}

// What is no work file is told apart, and refused before it is read whole: a FIFO or a device
// before it is opened (nothing waits for a writer), a huge file at its size.
TEST_F(WorkFileOnDisk, NamesThatAreNoWorkFileAreToldApart) {
    work = TestPlasmid();
    std::string huge = dir + "/huge.map";
    {
        std::ofstream out(huge, std::ios::binary);
        out << TestPlasmidFile << std::string(MaxWorkFileBytes, ' ');
    }
    std::string fifo = dir + "/fifo.map";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        ProblemCode status;
        Where problem;
    } cases[] = {
        {dir + "/missing.map", ProblemCode::NotFound, {0, "not found"}},
        {dir, ProblemCode::IsDirectory, {0, "is a directory"}},
        {"/proc/self/mem", ProblemCode::Unreadable, {0, "cannot be read"}},
        {fifo, ProblemCode::NotRegular, {0, "not a regular file"}},
        {"/dev/zero", ProblemCode::NotRegular, {0, "not a regular file"}},
        {huge,
         ProblemCode::TooLarge,
         {0, "far larger than a work file (at most 1024 kB are read)"}},
    };
    for (const Case& c : cases) {
        const Problem problem = LoadWork(work, c.path);
        EXPECT_EQ(problem.code, c.status) << c.path;
        EXPECT_FALSE(IsInvalidWorkFile(problem) && c.status != ProblemCode::TooLarge) << c.path;
        EXPECT_EQ(problem.reason, c.problem.Text()) << c.path;
        ExpectSameWork(work, TestPlasmid());
    }
}

TEST_F(WorkFileOnDisk, FailedSaveIsReportedAndKeepsTheOldFile) {
    work = TestPlasmid();
    EXPECT_EQ(SaveWork(work, dir + "/no such folder/test.map").reason, "no such file or directory");
    std::string path = dir + "/test.map";
    ASSERT_EQ(SaveWork(work, path).reason, "");
    chmod(path.c_str(), 0444);
    chmod(dir.c_str(), 0777); // the unprivileged writer may reach the file
    work.mapName = "changed";
    EXPECT_EQ(AsUnprivileged([&] { return !SaveWork(work, path) ? 0 : 1; }), 1);
    EXPECT_EQ(ReadAll(path), TestPlasmidFile);
}

TEST_F(WorkFileOnDisk, SaveIntoAReadOnlyFolderWritesTheFileAsTheShellWould) {
    // No new name can be made beside the file, but the file itself may be written: the new
    // content is completed elsewhere and then copied over it.
    work = TestPlasmid();
    std::string path = dir + "/test.map";
    ASSERT_EQ(SaveWork(work, path).reason, "");
    chmod(dir.c_str(), 0555);
    work.mapName = "changed";
    bool saved = !SaveWork(work, path);
    chmod(dir.c_str(), 0755);
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadAll(path), FormatWork(work));
    EXPECT_EQ(Names(dir), std::vector<std::string>{"test.map"});
}

TEST_F(WorkFileOnDisk, SavePassesTheCasesOfEveryWriter) {
    work = TestPlasmid();
    ExpectSafeWriting([](const std::string& name) { return !SaveWork(work, name); }, dir);
}

} // namespace
