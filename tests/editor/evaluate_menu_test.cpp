// DUDOVOR driven by scripted input: the lane scores and their unweighted total, lane weights
// (negative ones refused), the fix/unfix menu with its letter rule, the size question, and the
// optimisation, which with ZUBEN_MAX_EVALS saves the same work file as zuben-batch does.
#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/evaluate_menu.h"
#include "editor/program_state.h"
#include "mapping/digest.h"
#include "mapping/optimise.h"
#include "mapping/score.h"
#include "model/work_file.h"
#include "platform/display.h"
#include "platform/number_text.h"
#include "platform/process.h"
#include "tests/support/examples_support.h"
#include "tests/support/files.h"
#include "tests/support/mapping_support.h"
#include "tests/support/menu_entries.h"
#include "tests/support/scripted_screen.h"

using namespace stack_test;
namespace fs = std::filesystem;

namespace {

// The entries of the evaluate-map menu, as typed.
using zubentest::EntryKey;
namespace evaluate = zubentest::evaluate;
const std::string LaneScores = EntryKey(evaluate::LaneScores);
const std::string ResetLanes = EntryKey(evaluate::ResetLanes);
const std::string UnfixAll = EntryKey(evaluate::UnfixAll);
const std::string LaneWeights = EntryKey(evaluate::LaneWeights);
const std::string FixCuts = EntryKey(evaluate::FixCuts);
const std::string FixSize = EntryKey(evaluate::FixSize);
const std::string StartOptimisation = EntryKey(evaluate::StartOptimisation);
const std::string Quit = EntryKey(evaluate::Quit);
// "fix sequence size ?" answered yes (its default is no).
using zubentest::Yes;

std::string Choose(int k) {
    return "key " + std::to_string(k) + "{Enter}\n";
}

class EvaluateMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartScreen();
        unsetenv(MaxEvaluationsVariable);
        mapping_test::TestPlasmid(zuben.map.work);
        mapping_test::DigestAll(zuben.map.work, zuben.map.cuts);
    }
    void TearDown() override {
        unsetenv(MaxEvaluationsVariable);
        EXPECT_EQ(CurrentWindowStack().count, 0);
        EXPECT_EQ(events::Remaining(), 0) << "the menu did not ask what the script answers";
    }
    // Runs the evaluate-map menu on a script of its entries.
    void Run(const std::string& script) {
        Script(script);
        EvaluateMap(320, 240);
    }
};

TEST_F(EvaluateMenuTest, LaneScoresShowEachLaneAndTheUnweightedTotal) {
    Work& work = zuben.map.work;
    work.lanes[2].observed[1] = 1.7; // lane 2 no longer fits
    mapping_test::DigestAll(work, zuben.map.cuts);
    work.laneWeights[2] = 2;
    MenuDefinition menu = LaneScoresDefinition();
    ASSERT_EQ(menu.entryCount, 6);
    EXPECT_EQ(menu.rows, 3);
    EXPECT_EQ(menu.width, 8);
    EXPECT_EQ(menu.title, "Scores for lanes");
    EXPECT_EQ(menu.entries[1], work.lanes[1].name);
    EXPECT_EQ(menu.entries[3], "total");
    double one = LaneScore(work, 1), two = LaneScore(work, 2);
    ASSERT_GT(two, 0);
    EXPECT_EQ(menu.entries[5], FormatFixed(two, 6, 3));
    EXPECT_EQ(menu.entries[6], FormatFixed(one + two, 6, 3)) << "the total is not weighted";
    EXPECT_DOUBLE_EQ(TotalScore(work), one + 2 * two) << "the actual score is";
    Run(LaneScores + "key {Esc}\n" + Quit);
}

TEST_F(EvaluateMenuTest, LaneWeightIsSetByNameOrWeightAndNegativeOnesAreRefused) {
    const Work& work = zuben.map.work;
    // Two lanes: rows 3; entry 1 is the name of lane 1, entry 5 the weight of lane 2.
    Run(LaneWeights + Choose(1) + "key 2.5{Enter}\n" + Choose(5) + "key 0{Enter}\n" + Choose(6) +
        Quit);
    EXPECT_EQ(work.laneWeights[1], 2.5);
    EXPECT_EQ(work.laneWeights[2], 0);
    // A negative weight, a text that is no number (refused and asked again, where Esc keeps the
    // weight) and a number beyond the menu change nothing.
    Run(LaneWeights + Choose(4) + "key -1{Enter}\nkey x\n" + Choose(4) + "key 1e{Enter}\nkey x\n" +
        "key {Esc}\n" + Choose(9) + Choose(3) + Choose(6) + Quit);
    EXPECT_EQ(work.laneWeights[1], 2.5);
    Run(ResetLanes + Quit);
    EXPECT_EQ(work.laneWeights[1], 1);
    EXPECT_EQ(work.laneWeights[2], 1);
}

TEST_F(EvaluateMenuTest, AcceptingTheOfferedWeightKeepsItsEveryDecimal) {
    Work& work = zuben.map.work;
    work.laneWeights[1] = 0.125; // offered as "0.13"
    Run(LaneWeights + Choose(4) + "key {Esc}\n" + Choose(6) + Quit);
    EXPECT_EQ(work.laneWeights[1], 0.125);
}

TEST_F(EvaluateMenuTest, WeightMenuShowsTheWeights) {
    zuben.map.work.laneWeights[2] = 0.5;
    MenuDefinition menu = LaneWeightsDefinition();
    ASSERT_EQ(menu.entryCount, 6);
    EXPECT_EQ(menu.entries[3], "");
    EXPECT_EQ(menu.entries[4], " 1.00");
    EXPECT_EQ(menu.entries[5], " 0.50");
    EXPECT_EQ(menu.entries[6], "* quit *");
}

TEST(FixCutsMenu, LetterTurnsEveryCutToTheOppositeOfTheFirstAndCutsToggle) {
    Work& work = zuben.map.work;
    mapping_test::StartWork(work, 10, false);
    mapping_test::AddEnzyme(work, "EcoRI", 'E', {0.1, 0.2});
    mapping_test::AddEnzyme(work, "HindIII", 'H', {0.5});
    work.cutFree[1][1] = false;
    const FixCutsPage page = FixCutsPageFrom(work, 1);
    EXPECT_FALSE(page.more);
    MenuDefinition menu = FixCutsDefinition(page);
    ASSERT_EQ(menu.rows, 4); // letter, two cuts, "* done *" row
    ASSERT_EQ(menu.entryCount, 8);
    EXPECT_EQ(menu.entries[1], "E");
    EXPECT_EQ(menu.entries[2], " 1.000*");
    EXPECT_EQ(menu.entries[3], " 2.000");
    EXPECT_EQ(menu.entries[5], "H");
    EXPECT_EQ(menu.entries[6], " 5.000");
    EXPECT_EQ(menu.entries[7], "");
    EXPECT_EQ(menu.entries[8], "* done *");

    struct Step {
        int entry;
        FixChoice outcome;
        std::vector<bool> free; // E1, E2, H1 afterwards
    };
    const FixChoice Stay = FixChoice::Stay;
    const Step steps[] = {
        {1, Stay, {true, true, true}},              // first cut fixed: both free
        {1, Stay, {false, false, true}},            // again: both fixed
        {3, Stay, {false, true, true}},             // E's second cut toggles
        {6, Stay, {false, true, false}},            // H's cut toggles
        {4, Stay, {false, true, false}},            // empty row of E: nothing
        {7, Stay, {false, true, false}},            // empty entry of H: nothing
        {9, Stay, {false, true, false}},            // beyond the menu: nothing
        {8, FixChoice::Done, {false, true, false}}, // "* done *"
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.entry);
        EXPECT_EQ(ApplyFixChoice(work, page, step.entry), step.outcome);
        EXPECT_EQ((std::vector<bool>{work.cutFree[1][1], work.cutFree[1][2], work.cutFree[2][1]}),
                  step.free);
    }
}

TEST_F(EvaluateMenuTest, ColumnsThatDoNotFitOneMenuComeInPages) {
    Work& work = zuben.map.work;
    mapping_test::WorstCase(work); // 10 enzymes of 20 cuts: rows 22, three columns a page
    const FixCutsPage first = FixCutsPageFrom(work, 1);
    EXPECT_EQ(first.last, 3);
    EXPECT_TRUE(first.more);
    MenuDefinition menu = FixCutsDefinition(first);
    ASSERT_EQ(menu.entryCount, 66);
    EXPECT_EQ(menu.entries[22], "* done *");
    EXPECT_EQ(menu.entries[66], "* more *");
    const FixCutsPage last = FixCutsPageFrom(work, 10);
    EXPECT_FALSE(last.more);
    EXPECT_EQ(FixCutsDefinition(last).entries[22], "* done *");
    // Enzyme 1 fixed by its letter, "* more *", enzyme 5 by its letter (page 4..6), done.
    Run(FixCuts + Choose(1) + Choose(66) + Choose(23) + Choose(22) + Quit);
    for (int e = 1; e <= 10; ++e)
        for (int k = 1; k <= 20; ++k)
            ASSERT_EQ(work.cutFree[e][k], e != 1 && e != 5) << e << "." << k;
    // Through every page to the last, whose last entry ends the menu.
    Run(FixCuts + Choose(66) + Choose(66) + Choose(66) + Choose(22) + Quit);
}

TEST_F(EvaluateMenuTest, FixSomeCutsThroughTheMenuAndUnfixAll) {
    const Work& work = zuben.map.work;
    // The plasmid: EcoRI and HindIII one cut each, rows 3; HindIII's cut is entry 5.
    Run(FixCuts + Choose(2) + Choose(5) + Choose(6) + Quit);
    EXPECT_FALSE(work.cutFree[1][1]);
    EXPECT_FALSE(work.cutFree[2][1]);
    Run(UnfixAll + Quit);
    EXPECT_TRUE(work.cutFree[1][1]);
    EXPECT_TRUE(work.cutFree[2][1]);
}

TEST_F(EvaluateMenuTest, FixSomeCutsTakesClicksOnLettersAndCuts) {
    // The plasmid: EcoRI and HindIII one cut each, rows 3. The menu opens where "fix some cuts"
    // was chosen: at the pointer.
    Work& work = zuben.map.work;
    mapping_test::AddEnzyme(work, "BamHI", 'B', {0.3, 0.7});
    const StackItem item = MenuGeometry(320, 240, FixCutsDefinition(FixCutsPageFrom(work, 1)));
    ASSERT_EQ(item.rows, 4);
    // EcoRI's letter, HindIII's cut, BamHI's second cut, each clicked once and released.
    std::string clicks;
    for (int k : {1, 6, 11}) {
        int x = 0, y = 0;
        EntryPoint(item, k, x, y);
        clicks += "click left " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    Run("move 320 240\n" + FixCuts + clicks + Choose(12) + Quit);
    EXPECT_FALSE(work.cutFree[1][1]);
    EXPECT_FALSE(work.cutFree[2][1]);
    EXPECT_TRUE(work.cutFree[3][1]);
    EXPECT_FALSE(work.cutFree[3][2]);
}

TEST_F(EvaluateMenuTest, FixSomeCutsWithoutAnEnzymeReturnsAtOnce) {
    mapping_test::StartWork(zuben.map.work, 10, false);
    Run(FixCuts + Quit);
}

TEST_F(EvaluateMenuTest, SizeQuestionDefaultsToNoWhateverTheState) {
    const Work& work = zuben.map.work;
    Run(FixSize + Yes + Quit);
    EXPECT_TRUE(work.sizeFixed);
    Run(FixSize + "key {Esc}\n" + Quit);
    EXPECT_FALSE(work.sizeFixed);
}

TEST_F(EvaluateMenuTest, TooManyFreeValuesAreRefusedAndNothingChanges) {
    Work& work = zuben.map.work;
    mapping_test::WorstCase(work); // 200 free cuts
    mapping_test::DigestAll(work, zuben.map.cuts);
    const double before = TotalScore(work);
    const double firstCut = work.enzymes[1].cuts[1];
    Run(StartOptimisation + "key x\n" + Quit); // x closes the message
    EXPECT_EQ(TotalScore(work), before);
    EXPECT_EQ(work.enzymes[1].cuts[1], firstCut);
}

TEST_F(EvaluateMenuTest, AllFixedEndsAtOnceWithoutChange) {
    Work& work = zuben.map.work;
    work.sizeFixed = true;
    work.cutFree[1][1] = work.cutFree[2][1] = false;
    Work before = work;
    Run(StartOptimisation + Quit);
    EXPECT_EQ(work.sequenceSize, before.sequenceSize);
    EXPECT_EQ(work.enzymes[1].cuts[1], before.enzymes[1].cuts[1]);
    EXPECT_EQ(work.enzymes[2].cuts[1], before.enzymes[2].cuts[1]);
}

TEST(EvaluationBudget, WholeNumbersAboveZeroOnly) {
    const struct {
        const char* text;
        long budget;
    } cases[] = {{"500", 500}, {"1", 1}, {"0", 0}, {"-3", 0}, {"12x", 0}, {"", 0}, {"1e3", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        setenv(MaxEvaluationsVariable, c.text, 1);
        EXPECT_EQ(EvaluationBudget(), c.budget);
    }
    unsetenv(MaxEvaluationsVariable);
    EXPECT_EQ(EvaluationBudget(), 0);
}

// A bundled example as the program holds it once loaded and drawn: size free, the cut list
// built, the lanes in redraw order.
bool LoadExample(const std::string& name) {
    Work& work = zuben.map.work;
    CutList& cutList = zuben.map.cuts;
    if (LoadWork(work, ExamplePath(name))) return false;
    work.sizeFixed = false;
    RebuildCutList(cutList, work);
    SortAllLaneFragments(work, cutList);
    return true;
}

// DUDOVOR on a bundled example against zuben-batch optimise on the same file: with the same
// budget, settings and weights both save the same work file, byte for byte.
struct BatchCase {
    const char* name;
    const char* example;
    long budget;
    std::string menuScript;           // what the user sets before starting
    std::vector<std::string> options; // the same for zuben-batch
};

void PrintTo(const BatchCase& c, std::ostream* out) {
    *out << c.name;
}

class AgainstBatchTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(AgainstBatchTest, SameSavedWorkFile) {
    const BatchCase& c = GetParam();
    StartScreen();
    const fs::path dir = fs::current_path() / "against_batch";
    fs::create_directories(dir);
    const std::string base = (dir / c.example).string();
    const std::string batchOut = base + "." + std::to_string(c.budget) + ".batch.map";
    const std::string zubenOut = base + "." + std::to_string(c.budget) + ".zuben.map";

    std::vector<std::string> batch = {std::string(ZUBEN_BINARY_DIR) + "/zuben-batch",
                                      "optimise",
                                      ExamplePath(c.example),
                                      batchOut,
                                      "--max-evals",
                                      std::to_string(c.budget)};
    batch.insert(batch.end(), c.options.begin(), c.options.end());
    process::Options quiet;
    quiet.quiet = true;
    process::Outcome outcome = process::Run(batch, quiet);
    ASSERT_EQ(process::Problem("zuben-batch", outcome), "");

    ASSERT_TRUE(LoadExample(c.example));
    const double before = TotalScore(zuben.map.work);
    setenv(MaxEvaluationsVariable, std::to_string(c.budget).c_str(), 1);
    Script(c.menuScript + StartOptimisation + Quit);
    EvaluateMap(320, 240);
    unsetenv(MaxEvaluationsVariable);
    EXPECT_EQ(events::Remaining(), 0);
    ASSERT_EQ(SaveWork(zuben.map.work, zubenOut).reason, "");

    const std::string saved = testsupport::ReadFile(zubenOut);
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(saved, testsupport::ReadFile(batchOut));
    EXPECT_LT(TotalScore(zuben.map.work), before) << "the optimiser worked";
}

INSTANTIATE_TEST_SUITE_P(
    Examples, AgainstBatchTest,
    ::testing::Values(BatchCase{"lambda", "lambda-perturbed.map", 3000, "", {}},
                      BatchCase{"pbr322", "pbr322-perturbed.map", 1500, "", {}},
                      // Settings made in the menus are the batch tool's options: the first
                      // EcoRI cut and the size fixed, lane 2 weighted 3 (rows: 7 lanes + 1).
                      BatchCase{"lambdaFixedAndWeighted",
                                "lambda-perturbed.map",
                                2000,
                                FixCuts + Choose(2) + Choose(27) + FixSize + Yes + LaneWeights +
                                    Choose(10) + "key 3{Enter}\n" + Choose(16),
                                {"--fix", "1.1", "--fix-size", "--weight", "2=3"}}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

TEST(AgainstBatch, FixedCutStaysWhereItWas) {
    const Work& work = zuben.map.work;
    StartScreen();
    ASSERT_TRUE(LoadExample("lambda-perturbed.map"));
    const Work loaded = work;
    setenv(MaxEvaluationsVariable, "2000", 1);
    // Rows 9 (HindIII has 7 cuts): EcoRI's second cut is entry 3, HindIII's letter entry 10,
    // "* done *" entry 27.
    Script(FixCuts + Choose(3) + Choose(10) + Choose(27) + StartOptimisation + Quit);
    EvaluateMap(320, 240);
    unsetenv(MaxEvaluationsVariable);
    EXPECT_EQ(events::Remaining(), 0);
    EXPECT_EQ(work.enzymes[1].cuts[2], loaded.enzymes[1].cuts[2]);
    for (int k = 1; k <= work.enzymes[2].cutCount; ++k)
        EXPECT_EQ(work.enzymes[2].cuts[k], loaded.enzymes[2].cuts[k]) << k;
    EXPECT_NE(work.enzymes[1].cuts[1], loaded.enzymes[1].cuts[1]) << "free cuts moved";
    EXPECT_NE(work.enzymes[3].cuts[1], loaded.enzymes[3].cuts[1]);
}

// A key of the script pressed during the run ("keytest") stops it at the next key test, as the
// user's key does. The key is left for the menu, which discards it and goes on with the next
// one.
TEST(OptimisationKey, AKeyPressedDuringTheRunStopsItWithTheBestMap) {
    const Work& work = zuben.map.work;
    StartScreen();
    ASSERT_TRUE(LoadExample("lambda-perturbed.map"));
    const double start = TotalScore(work);
    Script(StartOptimisation + "keytest x\n" + Quit);
    EvaluateMap(320, 240);
    EXPECT_EQ(events::Remaining(), 0);
    EXPECT_LT(TotalScore(work), start);
}

// What the program's own answer to a close request found when it ran.
struct CloseAnswer {
    int calls = 0;
    int openItems = 0; // items on the window stack
    double score = 0;
};
CloseAnswer closeAnswer;

TEST(OptimisationClose, EndSignalEndsTheRunAndTheProgramAnswersWithTheBestMap) {
    const Work& work = zuben.map.work;
    StartScreen();
    ASSERT_TRUE(LoadExample("lambda-perturbed.map"));
    const double start = TotalScore(work);
    closeAnswer = {};
    display::SetCloseHandler([] {
        ++closeAnswer.calls;
        closeAnswer.openItems = CurrentWindowStack().count;
        closeAnswer.score = TotalScore(work);
        display::CancelCloseRequest(); // the program goes on (as when its save fails)
    });
    display::CatchEndSignals();
    // The signal comes while the run goes on, at a key test of its (with a key); the menu then
    // discards the key and quits.
    Script(StartOptimisation + "signal TERM\nkeytest x\n" + Quit);
    EvaluateMap(320, 240);
    display::SetCloseHandler(nullptr);
    EXPECT_EQ(closeAnswer.calls, 1);
    EXPECT_EQ(closeAnswer.openItems, 1) << "answered after the score box was gone";
    EXPECT_EQ(closeAnswer.score, TotalScore(work)) << "the map it saw is the one the run left";
    EXPECT_LT(closeAnswer.score, start);
}

} // namespace
