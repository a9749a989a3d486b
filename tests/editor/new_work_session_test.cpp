// Scripted sessions of build/zuben entering new work through the dialogs: a whole work compared
// byte for byte with its expected work file, the refused answers asked again, the lanes named
// by their letters, and the fragment lists ended by 0 or by the thirtieth value.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "editor/program_state.h"
#include "model/tables.h"
#include "model/work.h"
#include "model/work_file.h"
#include "tests/support/menu_entries.h"
#include "tests/support/zuben_session.h"

namespace {

using namespace zubentest;

// Entries of the enzyme menus: the table's (examples/zuben.enz), then "other enzyme" and
// "RESTART choice".
const int EcoRI = TableEnzymeEntry("EcoRI"), HindIII = TableEnzymeEntry("HindIII"),
          BamHI = TableEnzymeEntry("BamHI"), PstI = TableEnzymeEntry("PstI"),
          SalI = TableEnzymeEntry("SalI"), OtherEnzyme = TableEnzymeEntry("other enzyme"),
          RestartMapChoice = TableEnzymeEntry("RESTART choice");

// Choosing the named entry of a lane's digest on a map of the enzymes mapEnzymes.
std::string LaneChoice(std::initializer_list<const char*> mapEnzymes, const char* text) {
    return Choose(LaneEnzymeEntry(mapEnzymes, text));
}

std::string Type(const std::string& text) {
    return "key " + text + "{Enter}\n";
}

// The start-up question answered "start new work", then "start new work" of "choose:".
const std::string NewWork = StartNewWork + Choose(choose::StartNewWork);
const std::string Manually = Choose(choose::Manually);

TEST(ZubenNewWork, AWholeWorkThroughTheDialogsIsSavedAsExpected) {
    ZubenSession session("new_work_whole");
    session.UseRunFolder();
    // Lane menus: the three map enzymes, then "* finished *" and "RESTART choice".
    const auto lane = [](const char* text) { return LaneChoice({"EcoRI", "PstI", "AatII"}, text); };
    const std::string E = lane("EcoRI"), P = lane("PstI"), W = lane("AatII"),
                      finished = lane("* finished *"), restart = lane("RESTART choice");
    const std::string script = NewWork + Type("pUC19 digests") + Type("2.686") + Type("3") +
                               // BamHI, then RESTART: the choice starts over.
                               Choose(EcoRI) + Choose(BamHI) + Choose(RestartMapChoice) +
                               Choose(EcoRI) + Choose(PstI) + Choose(OtherEnzyme) + Type("AatII") +
                               Type("W") + Type("4") + E + finished +    // lane 1: E
                               P + finished +                            // lane 2: P
                               E + P + finished +                        // lane 3: EP
                               W + E + restart + P + W + finished +      // lane 4: PW
                               Manually + Type("2.686") + Type("0") +    //
                               Type("2.686") + Type("0") +               //
                               Type("1.186") + Type("1.5") + Type("0") + //
                               Type("0.486") + Type("2.2") + Type("0") + ExitYes;
    ZubenRun run = session.Run(script);
    ASSERT_EQ(run.status, 0) << run.err;
    // Each lane's fragments largest first, as the redrawn gel leaves them.
    const std::string expected = "ZUBEN work:         \r\n"
                                 "name              : pUC19 digests\r\n"
                                 "size (in kB)      :   2.686\r\n"
                                 "last pos (0<x<1)  : 0.0000\r\n"
                                 "circular sequence : FALSE\r\n"
                                 "Number of lanes   : 4\r\n"
                                 "lane              : E\r\n"
                                 "  No of enzymes   : 1\r\n"
                                 "  what enzymes    :  1 \r\n"
                                 "  No of fragments : 1\r\n"
                                 "  what fragments  :   2.686 \r\n"
                                 "lane              : P\r\n"
                                 "  No of enzymes   : 1\r\n"
                                 "  what enzymes    :  2 \r\n"
                                 "  No of fragments : 1\r\n"
                                 "  what fragments  :   2.686 \r\n"
                                 "lane              : EP\r\n"
                                 "  No of enzymes   : 2\r\n"
                                 "  what enzymes    :  1  2 \r\n"
                                 "  No of fragments : 2\r\n"
                                 "  what fragments  :   1.500   1.186 \r\n"
                                 "lane              : PW\r\n"
                                 "  No of enzymes   : 2\r\n"
                                 "  what enzymes    :  2  3 \r\n"
                                 "  No of fragments : 2\r\n"
                                 "  what fragments  :   2.200   0.486 \r\n"
                                 "Total enzymes     : 3\r\n"
                                 "Enzyme            : EcoRI\r\n"
                                 "  Abbreviation    : E\r\n"
                                 "  No. of cuts     : 0\r\n"
                                 "  what cuts       : \r\n"
                                 "Enzyme            : PstI\r\n"
                                 "  Abbreviation    : P\r\n"
                                 "  No. of cuts     : 0\r\n"
                                 "  what cuts       : \r\n"
                                 "Enzyme            : AatII\r\n"
                                 "  Abbreviation    : W\r\n"
                                 "  No. of cuts     : 0\r\n"
                                 "  what cuts       : \r\n";
    EXPECT_EQ(session.Read("zuben.map"), expected);
}

// The saved work.
Work Saved(const ZubenSession& session) {
    Work w;
    EXPECT_EQ(ParseWork(session.Read("zuben.map"), w).reason, "");
    return w;
}

TEST(ZubenNewWork, RefusedAnswersAreAskedAgainAndTheLanesAreNamedByTheirLetters) {
    ZubenSession session("new_work_edges");
    session.UseRunFolder();
    std::string thirty;
    for (int v = 30; v >= 1; --v)
        thirty += Type(std::to_string(v));
    const std::string dismiss = "key x\n"; // closes a message box
    const auto lane = [](const char* text) {
        return LaneChoice({"EcoRI", "BamHI", "HindIII"}, text);
    };
    const std::string E = lane("EcoRI"), B = lane("BamHI"), finished = lane("* finished *");
    const std::string script = NewWork + Type("edges") + Type("-1") + dismiss + Type("0") +
                               dismiss + Type("5.5") + // size above 0
                               Type("0") + dismiss + "snapshot asked.png\n" + Type("11") +
                               "snapshot refused.png\n" + dismiss + Type("3") + // enzymes 1..10
                               Choose(EcoRI) + Choose(BamHI) + Choose(HindIII) + Type("31") +
                               dismiss + Type("2") + // lanes 0..30
                               B + E + finished +    // lane 1: BamHI then EcoRI
                               E + B + finished +    // lane 2: EcoRI then BamHI
                               Manually + Type("4.2") + Type("-1") + dismiss + Type("2.1") +
                               Type("0") +       // a size below 0
                               thirty + ExitYes; // after the thirtieth value no field is shown
    ZubenRun run = session.Run(script);
    ASSERT_EQ(run.status, 0) << run.err;
    // Six refusals, each with the bell, and the bell of the exit.
    EXPECT_EQ(run.out, std::string(7, '\a'));
    EXPECT_GT(Differences(session.Snapshot("asked.png"), session.Snapshot("refused.png")), 0)
        << "the range message is shown";
    Work w = Saved(session);
    EXPECT_EQ(w.mapName, "edges");
    EXPECT_EQ(w.sequenceSize, 5.5);
    ASSERT_EQ(w.enzymeCount, 3);
    EXPECT_EQ(w.enzymes[2].name, "BamHI");
    ASSERT_EQ(w.laneCount, 2);
    EXPECT_EQ(w.lanes[1].name, "BE");
    EXPECT_EQ(w.lanes[2].name, "EB");
    ASSERT_EQ(w.lanes[1].observedCount, 2);
    EXPECT_EQ(w.lanes[1].observed[1], 4.2);
    EXPECT_EQ(w.lanes[1].observed[2], 2.1);
    ASSERT_EQ(w.lanes[2].observedCount, 30);
    for (int k = 1; k <= 30; ++k)
        EXPECT_EQ(w.lanes[2].observed[k], 31 - k);
}

// The work file keeps sizes to three decimals: a sequence or fragment size below 0.001 kB,
// which it would save as 0.000, is refused and asked again.
TEST(ZubenNewWork, SizesBelowAThousandthOfAKilobaseAreAskedAgain) {
    ZubenSession session("new_work_tiny_sizes");
    session.UseRunFolder();
    const std::string dismiss = "key x\n";
    // One enzyme (EcoRI), one lane of it: its menu holds EcoRI, "* finished *".
    const std::string script = NewWork + Type("tiny") + Type("0.0004") + dismiss + Type("2.5") +
                               Type("1") + Choose(EcoRI) + Type("1") +
                               LaneChoice({"EcoRI"}, "EcoRI") +
                               LaneChoice({"EcoRI"}, "* finished *") + Manually + Type("0.0009") +
                               dismiss + Type("1.2") + Type("0.001") + Type("0") + ExitYes;
    ZubenRun run = session.Run(script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(3, '\a')) << "two refusals and the exit ring the bell";
    Work w = Saved(session);
    EXPECT_EQ(w.sequenceSize, 2.5);
    ASSERT_EQ(w.laneCount, 1);
    ASSERT_EQ(w.lanes[1].observedCount, 2);
    EXPECT_EQ(w.lanes[1].observed[1], 1.2);
    EXPECT_EQ(w.lanes[1].observed[2], 0.001);
}

TEST(ZubenNewWork, AdditionalEnzymesUpToTenAndOtherEnzymesLetters) {
    ZubenSession session("new_work_additional");
    session.UseRunFolder();
    // lambda has EcoRI, HindIII and BamHI; "choose:" is reached through "new map".
    const std::string additional =
        "key g\n" + Choose(global::NewMap) + Choose(choose::AdditionalEnzymes);
    std::string script = ResumeLastWork + additional + Choose(EcoRI) + // taken: nothing added
                         additional + Choose(OtherEnzyme) + Type("Xyz") + "key {Enter}\n" +
                         additional + Choose(OtherEnzyme) + "key {Enter}\nkey {Enter}\n";
    for (const char* name : {"SalI", "PstI", "XhoI", "KpnI", "SmaI"}) // ten enzymes then
        script += additional + Choose(TableEnzymeEntry(name));
    script += additional + "snapshot full.png\nkey x\n"; // refused with a message
    // "add fragments on gel", "* no fragments now *": only the screen is drawn again.
    script += "snapshot before.png\nkey g\n" + Choose(global::NewMap) +
              Choose(choose::AddFragmentsOnGel) + Choose(choose::NoFragmentsNow) +
              "snapshot redrawn.png\n" + ExitYes;
    ZubenRun run = session.Run(script);
    ASSERT_EQ(run.status, 0) << run.err;
    Work w = Saved(session);
    ASSERT_EQ(w.enzymeCount, 10);
    EXPECT_GT(w.enzymes[1].cutCount, 0); // lambda's enzymes keep their cuts
    EXPECT_EQ(w.enzymes[4].name, "Xyz");
    EXPECT_EQ(w.enzymes[4].letter, 'X'); // no letter typed: the name's first
    EXPECT_EQ(w.enzymes[5].name, "");
    EXPECT_EQ(w.enzymes[5].letter, '?'); // neither name nor letter
    EXPECT_EQ(w.enzymes[6].name, "SalI");
    EXPECT_EQ(w.enzymes[10].name, "SmaI");
    for (int e = 4; e <= 10; ++e)
        EXPECT_EQ(w.enzymes[e].cutCount, 0) << e;
    EXPECT_GT(Differences(session.Snapshot("full.png"), session.Snapshot("before.png")), 0)
        << "the eleventh enzyme is refused with a message";
    EXPECT_EQ(Differences(session.Snapshot("before.png"), session.Snapshot("redrawn.png")), 0);
}

TEST(ZubenNewWork, ALaneFinishedAtOnceKeepsOnlyTheEnzymesTheNewMapStillHas) {
    ZubenSession session("new_work_kept_digest");
    session.UseRunFolder();
    // lambda's lanes 1 and 2 are digests with EcoRI (1) and HindIII (2); the new map has only
    // EcoRI. Lane menus: EcoRI, then "* finished *".
    const std::string finished = LaneChoice({"EcoRI"}, "* finished *");
    const std::string script = ResumeLastWork + "key g\n" + Choose(global::NewMap) +
                               Choose(choose::StartNewWork) + "key {Enter}\nkey {Enter}\n" +
                               Type("1") + Choose(EcoRI) + Type("2") + finished + finished +
                               Choose(choose::NoFragmentsNow) + ExitYes;
    ZubenRun run = session.Run(script);
    ASSERT_EQ(run.status, 0) << run.err;
    Work w = Saved(session); // a lane naming a missing enzyme would make the file unreadable
    EXPECT_EQ(w.mapName, "bacteriophage lambda (48502 bp), EcoRI HindIII BamHI"); // kept
    ASSERT_EQ(w.laneCount, 2);
    EXPECT_EQ(w.lanes[1].enzymeCount, 1);
    EXPECT_EQ(w.lanes[1].name, "E");
    EXPECT_EQ(w.lanes[2].enzymeCount, 0);
    EXPECT_EQ(w.lanes[2].name, "");
    EXPECT_EQ(w.lanes[1].observedCount, 0); // new work starts without fragments
}

// A close or an end signal in the middle of new work saves the old work, not the new one
// entered so far (whose map may already have fewer enzymes than its lanes not yet asked for
// still name): the saved file loads again as the old work.
TEST(ZubenNewWork, WorkSavedInTheMiddleOfNewWorkCanBeResumed) {
    // lambda: 7 lanes of EcoRI (1), HindIII (2) and BamHI (3); the new map keeps the lanes.
    const std::string newMap = ResumeLastWork + "key g\n" + Choose(global::NewMap) +
                               Choose(choose::StartNewWork) + "key {Enter}\nkey {Enter}\n";
    struct Case {
        const char* name;
        std::string script;
        int enzymes; // of the saved map: lambda's
    } cases[] = {
        {"choosing the map's enzymes", newMap + Type("2") + Choose(EcoRI) + "close\n", 3},
        {"at the first lane", newMap + Type("1") + Choose(EcoRI) + "key {Enter}\nclose\n", 3},
        // Lane 1 EcoRI and "* finished *", then the signal at lane 2.
        {"at the second lane",
         newMap + Type("1") + Choose(EcoRI) + "key {Enter}\n" + LaneChoice({"EcoRI"}, "EcoRI") +
             LaneChoice({"EcoRI"}, "* finished *") + "signal HUP\n",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZubenSession session("new_work_interrupted");
        session.UseRunFolder();
        ZubenRun run = session.Run(c.script);
        ASSERT_EQ(run.status, 0) << run.err;
        Work w = Saved(session);
        EXPECT_EQ(w.enzymeCount, c.enzymes);
        EXPECT_EQ(w.laneCount, 7);
        EXPECT_EQ(w.lanes[1].enzymeIndexes[1], 1) << "EcoRI, enzyme 1 of both maps, stays";
    }
}

TEST(ZubenNewWork, EscInChooseLeavesIt) {
    ZubenSession session("new_work_esc");
    session.UseRunFolder();
    // Esc on "choose:" asks nothing more: the exit follows at once.
    ZubenRun run = session.Run(ResumeLastWork + "key g\n" + Choose(global::NewMap) + "key {Esc}\n" +
                               ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(session.Read("zuben.map"), FileContent(ExampleFile("lambda.map")));
}

TEST(ZubenNewWork, AnOtherEnzymeNamedLikeATableEntryTakesThatEntry) {
    ZubenSession session("new_work_other_named");
    session.UseRunFolder();
    const std::string additional =
        "key g\n" + Choose(global::NewMap) + Choose(choose::AdditionalEnzymes);
    ZubenRun run = session.Run(ResumeLastWork + additional + Choose(OtherEnzyme) + Type("SalI") +
                               Type("s") + additional + Choose(SalI) + ExitYes);
    ASSERT_EQ(run.status, 0) << run.err;
    Work w = Saved(session);
    ASSERT_EQ(w.enzymeCount, 4); // the table's SalI was taken: the second addition did nothing
    EXPECT_EQ(w.enzymes[4].name, "SalI");
    EXPECT_EQ(w.enzymes[4].letter, 's');
}

} // namespace
