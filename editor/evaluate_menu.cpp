// DUDOVOR: the evaluate-map menu, its lane-score, lane-weight and fix/unfix menus, and the
// optimisation run with its score box, driven by the same optimiser as zuben-batch.
#include "editor/evaluate_menu.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "editor/command_menu.h"
#include "editor/program_state.h"
#include "mapping/digest.h"
#include "mapping/file_grid.h"
#include "mapping/optimise.h"
#include "mapping/score.h"
#include "model/configuration.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/number_text.h"
#include "toolkit/dialogs.h"
#include "toolkit/mouse.h"

namespace {

constexpr int ColumnEntryWidth = 8; // lane scores, lane weights, fix/unfix cuts
constexpr int ScoreBoxWidth = 15;
constexpr int MessageWidth = 40;
constexpr const char* NegativeWeightMessage = "a lane weight must be 0 or more";

// The score box is drawn at most four times a second: each drawing costs the window a present
// of the whole frame (a few milliseconds on a software renderer), which at every refresh would
// take several per cent of the run. The key test pumps the window's events, so it runs at most
// every 10 ms, still at once for the user. Both look at the clock only every ClockEvery key
// tests: an evaluation of a small map takes well under a microsecond.
constexpr auto ScoreBoxInterval = std::chrono::milliseconds(250);
constexpr auto KeyTestInterval = std::chrono::milliseconds(10);
constexpr long ClockEvery = 64;

using Clock = std::chrono::steady_clock;

std::string ScoreText(double value) {
    return FormatFixed(value, 6, 3);
}

// The "actual score" box and the key test of one optimisation.
struct ScoreBox {
    int handle = 0;
    MenuDefinition menu;
    long budget = 0; // 0: none
    double value = 0;
    bool dirty = false; // value is newer than the box
    long calls = 0;
    int runs = 0; // minimiser runs begun
    Clock::time_point lastDrawn{}, lastKeyTest{};
    bool keyPending = false;

    void Draw(Clock::time_point now) {
        menu.entries[1] = ScoreText(value);
        RedrawMenuItem(handle, menu, zuben.settings.config.c_3_lev);
        lastDrawn = now;
        dirty = false;
    }
};

bool StopWanted(void* context, long evaluations) {
    ScoreBox& box = *static_cast<ScoreBox*>(context);
    if (box.budget > 0 && evaluations >= box.budget) return true;
    if (box.keyPending) return true;
    if (++box.calls % ClockEvery != 0) return false;
    Clock::time_point now = Clock::now();
    if (box.dirty && now - box.lastDrawn >= ScoreBoxInterval) box.Draw(now);
    if (now - box.lastKeyTest >= KeyTestInterval) {
        box.keyPending = input::KeyTest() || display::CloseRequested();
        box.lastKeyTest = now;
    }
    return box.keyPending;
}

// A close request (the window's button, an end signal) during a run ends it as a key does; the
// program answers it (saving the work) once the map holds the best vector again, never a trial.
void EndRunOnClose() {}

// At the start of each minimiser run. Keys pressed before the optimisation are not meant for
// it; one pressed during an earlier run of it is, and must not be lost when the next begins
// (a run takes a few milliseconds): it stops that run at once.
void DiscardPending(void* context) {
    ScoreBox& box = *static_cast<ScoreBox*>(context);
    if (box.runs++ > 0) return;
    input::DiscardKeysTypedAhead(); // a key pressed once the box is seen stops the run
    box.keyPending = false;
}

// A new best (or the total after a run): drawn by the next key test that finds the box due.
void ShowScore(void* context, double value) {
    ScoreBox& box = *static_cast<ScoreBox*>(context);
    box.value = value;
    box.dirty = true;
}

void ShowLaneScores(int x, int y) {
    ChooseFromMenu(x, y, LaneScoresDefinition(), zuben.settings.config.c_2_lev);
}

void SetLaneWeights(int x, int y) {
    Work& work = zuben.map.work;
    const Configuration& config = zuben.settings.config;
    MenuDefinition menu = LaneWeightsDefinition();
    int handle = OpenCommandMenu(x, y, menu, config.c_2_lev);
    if (handle == 0) return;
    const int rows = work.laneCount + 1;
    for (;;) {
        Choice choice = NextCommand(handle, menu.entryCount);
        int k = choice.number;
        if (k == menu.entryCount) break;
        // A number typed beyond the last entry names no lane.
        int lane = k <= menu.entryCount ? k % rows : 0;
        if (lane != 0) {
            double weight = AskReal(choice.x, choice.y, work.laneWeights[lane],
                                    "laneweight for lane" + work.lanes[lane].name, config.c_3_lev);
            if (weight < 0)
                MessageBox(choice.x, choice.y, NegativeWeightMessage, MessageWidth,
                           config.c_message);
            else
                work.laneWeights[lane] = weight;
        }
        menu = LaneWeightsDefinition();
        HideMouseCursor();
        RedrawMenuItem(handle, menu, config.c_2_lev);
        ShowMouseCursor();
    }
    CloseCommandMenu(handle);
}

void FixSomeCuts(int x, int y) {
    Work& work = zuben.map.work;
    const Configuration& config = zuben.settings.config;
    // Without an enzyme the menu would have no entry to leave it by.
    if (work.enzymeCount == 0) return;
    FixCutsPage page = FixCutsPageFrom(work, 1);
    MenuDefinition menu = FixCutsDefinition(page);
    int handle = OpenCommandMenu(x, y, menu, config.c_2_lev);
    while (handle != 0) {
        Choice choice = NextCommand(handle, menu.entryCount);
        FixChoice outcome = ApplyFixChoice(work, page, choice.number);
        if (outcome == FixChoice::Done) break;
        if (outcome == FixChoice::NextPage) {
            // Another page has its own size: opened anew where this one was.
            CloseCommandMenu(handle);
            page = FixCutsPageFrom(work, page.last + 1);
            menu = FixCutsDefinition(page);
            handle = OpenCommandMenu(x, y, menu, config.c_2_lev);
            continue;
        }
        menu = FixCutsDefinition(page);
        HideMouseCursor();
        RedrawMenuItem(handle, menu, config.c_2_lev);
        ShowMouseCursor();
    }
    if (handle != 0) CloseCommandMenu(handle);
}

int LargestCutCount(const Work& w) {
    int m = 0;
    for (int e = 1; e <= w.enzymeCount; ++e)
        m = std::max(m, w.enzymes[e].cutCount);
    return m;
}

} // namespace

long EvaluationBudget() {
    const char* text = std::getenv(MaxEvaluationsVariable);
    if (text == nullptr || *text == '\0') return 0;
    long value = 0;
    if (!ParseInteger(text, value, 1)) {
        if (!zuben.session.budgetReported)
            std::cerr << "zuben: " << MaxEvaluationsVariable << "=" << text
                      << " is not a whole number above 0; the optimisation runs without a "
                         "budget\n";
        zuben.session.budgetReported = true;
        return 0;
    }
    return value;
}

namespace {

// A two-column menu of the lanes, laneCount + 1 rows: the names then lastName, value(lane)
// for each lane then lastValue.
template <typename Value>
MenuDefinition LaneTable(const char* title, Value value, const std::string& lastName,
                         const std::string& lastValue) {
    const Work& work = zuben.map.work;
    MenuDefinition menu;
    menu.title = title;
    const int rows = work.laneCount + 1;
    menu.rows = rows;
    menu.entryCount = 2 * rows;
    menu.width = ColumnEntryWidth;
    for (int i = 1; i <= work.laneCount; ++i) {
        menu.entries[i] = work.lanes[i].name;
        menu.entries[rows + i] = value(i);
    }
    menu.entries[rows] = lastName;
    menu.entries[2 * rows] = lastValue;
    return menu;
}

} // namespace

MenuDefinition LaneScoresDefinition() {
    const Work& work = zuben.map.work;
    double sum = 0;
    for (int i = 1; i <= work.laneCount; ++i)
        sum += LaneScore(work, i);
    return LaneTable(
        "Scores for lanes", [](int i) { return ScoreText(LaneScore(zuben.map.work, i)); }, "total",
        ScoreText(sum));
}

MenuDefinition LaneWeightsDefinition() {
    return LaneTable(
        "Weight of lanes", [](int i) { return FormatFixed(zuben.map.work.laneWeights[i], 5, 2); },
        "", "* quit *");
}

FixCutsPage FixCutsPageFrom(const Work& w, int first) {
    FixCutsPage page;
    page.rows = LargestCutCount(w) + 2;
    const int columns = MaxMenuEntries / page.rows; // at least 3: rows are at most 22
    page.first = first;
    page.last = std::min(w.enzymeCount, first + columns - 1);
    page.more = page.last < w.enzymeCount;
    return page;
}

MenuDefinition FixCutsDefinition(const FixCutsPage& page) {
    const Work& work = zuben.map.work;
    MenuDefinition menu;
    menu.title = "fix/unfix cuts";
    menu.rows = page.rows;
    menu.entryCount = (page.last - page.first + 1) * page.rows;
    menu.width = ColumnEntryWidth;
    for (int e = page.first; e <= page.last; ++e) {
        const MapEnzyme& enzyme = work.enzymes[e];
        const int top = (e - page.first) * page.rows;
        menu.entries[top + 1] = std::string(1, enzyme.letter);
        for (int k = 1; k <= enzyme.cutCount; ++k)
            menu.entries[top + 1 + k] = FormatFixed(enzyme.cuts[k] * work.sequenceSize, 6, 3) +
                                        (work.cutFree[e][k] ? "" : "*");
    }
    if (menu.entryCount == 0) return menu;
    if (page.more) {
        menu.entries[page.rows] = "* done *";
        menu.entries[menu.entryCount] = "* more *";
    } else {
        menu.entries[menu.entryCount] = "* done *";
    }
    return menu;
}

FixChoice ApplyFixChoice(Work& w, const FixCutsPage& page, int k) {
    const int count = (page.last - page.first + 1) * page.rows;
    if (k == count) return page.more ? FixChoice::NextPage : FixChoice::Done;
    if (page.more && k == page.rows) return FixChoice::Done;
    if (k < 1 || k > count) return FixChoice::Stay;
    const int e = page.first + k / page.rows, r = k % page.rows;
    MapEnzyme& enzyme = w.enzymes[e];
    if (r == 1) {
        if (enzyme.cutCount == 0) return FixChoice::Stay;
        bool value = !w.cutFree[e][1];
        for (int j = enzyme.cutCount; j >= 1; --j)
            w.cutFree[e][j] = value;
    } else if (r > 1 && r - 1 <= enzyme.cutCount) {
        w.cutFree[e][r - 1] = !w.cutFree[e][r - 1];
    }
    return FixChoice::Stay;
}

OptimiseOutcome RunOptimisation(int x, int y) {
    Work& work = zuben.map.work;
    const Configuration& config = zuben.settings.config;
    OptimiseOutcome outcome;
    outcome.before = outcome.after = TotalScore(work);
    if (FreeParameterCount(work) > MaxParameters) {
        outcome.status = OptimiseStatus::TooManyParameters;
        MessageBox(x, y, TooManyParametersMessage, MessageWidth, config.c_message);
        return outcome;
    }
    ScoreBox box;
    box.budget = EvaluationBudget();
    box.menu.title = "actual score";
    // The run ends by itself once it can no longer change the map; until then a key ends it.
    box.menu.entryCount = 2;
    box.menu.rows = 2;
    box.menu.width = ScoreBoxWidth;
    box.menu.entries[1] = ScoreText(TotalScore(work));
    box.menu.entries[2] = "any key stops";
    HideMouseCursor();
    int before = CurrentWindowStack().count;
    box.handle = OpenMenuItem(x, y, box.menu, config.c_3_lev);
    if (box.handle == before) {
        ShowMouseCursor();
        ShowPendingError(gfx::GetMaxX() / 2, gfx::GetMaxY() / 2);
        return outcome;
    }
    box.lastDrawn = Clock::now();
    OptimiseControl control;
    control.context = &box;
    control.stopWanted = StopWanted;
    control.discardPending = DiscardPending;
    control.showScore = ShowScore;
    display::CloseHandler programAnswer = display::SetCloseHandler(EndRunOnClose);
    const Work start = work;
    outcome = Optimise(work, zuben.map.cuts, control);
    // The work left is what its file holds: the best map on the file's grid, never worse than
    // the start as saved (as zuben-batch optimise saves it).
    outcome.after = SettleOnFileGrid(work, zuben.map.cuts, start).score;
    display::SetCloseHandler(programAnswer);
    RemoveItem(box.handle);
    ShowMouseCursor();
    if (display::CloseRequested()) display::RequestClose();
    WaitMouseRelease();
    return outcome;
}

namespace {

struct EvaluateRun : MenuRun {};

void EvaluateItem(EvaluateRun&, const Choice& c) {
    ShowLaneScores(c.x, c.y);
}

void ResetLanes(EvaluateRun&, const Choice&) {
    ResetLaneWeights(zuben.map.work);
}

void UnfixCuts(EvaluateRun&, const Choice&) {
    UnfixAllCuts(zuben.map.work);
}

void LaneWeightsItem(EvaluateRun&, const Choice& c) {
    SetLaneWeights(c.x, c.y);
}

void FixCutsItem(EvaluateRun&, const Choice& c) {
    FixSomeCuts(c.x, c.y);
}

void FixSize(EvaluateRun&, const Choice& c) {
    zuben.map.work.sizeFixed =
        AskYesNo(c.x, c.y, false, "fix sequence size ?", zuben.settings.config.c_yesno);
}

void StartOptimisation(EvaluateRun&, const Choice& c) {
    RunOptimisation(c.x, c.y);
}

void QuitEvaluate(EvaluateRun& run, const Choice&) {
    run.close = true;
}

const MenuItem<EvaluateRun> EvaluateItems[] = {
    {"evaluate map", EvaluateItem},
    {"reset all lanes", ResetLanes},
    {"unfix all cut", UnfixCuts},
    {"set lane weights", LaneWeightsItem},
    {"fix some cuts", FixCutsItem},
    {"fix sequence size", FixSize},
    {"start optimization", StartOptimisation},
    {"* quit menu *", QuitEvaluate},
};

} // namespace

MenuDefinition EvaluateMenuDefinition() {
    // As wide as its longest entry, "start optimization".
    return ItemMenu("choose operation", EvaluateItems, 18);
}

void EvaluateMap(int x, int y) {
    EvaluateRun run;
    RunMenu(x, y, EvaluateMenuDefinition(), EvaluateItems, zuben.settings.config.c_3_lev, run);
}
