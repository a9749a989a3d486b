// The lane menu: a lane of the gel chosen by a click or by its name, marked by a frame while
// its menu is open, its digest and observed fragments changed, listed against the calculated
// ones; the gel is redrawn once the menu closes, and only when something changed.
#include <string>

#include "editor/command_menu.h"
#include "editor/lane_listing.h"
#include "editor/enzyme_menus.h"
#include "editor/lane_menu.h"
#include "editor/new_work.h"
#include "editor/program_state.h"
#include "editor/screen.h"
#include "mapping/digest.h"
#include "model/configuration.h"
#include "model/work.h"
#include "output/drawing_layer.h"
#include "toolkit/dialogs.h"
#include "toolkit/mouse.h"

namespace {

constexpr int MessageWidth = 40;
constexpr const char* MarkerMessage = "use global menu for changing the marker";
constexpr const char* SmallSizeMessage = "a fragment size has to be at least 0.001 kB";

// One run of the lane menu on lane i, opened at (x, y).
struct LaneMenuRun : MenuRun {
    int i = 0;
    int x = 0, y = 0;
    bool changed = false; // the gel no longer shows the lane as it stands
    Lane& lane() const { return zuben.map.work.lanes[i]; }
};

// The selection frame of lane i in colour.
void DrawLaneFrame(int i, int colour) {
    const ScreenLayoutType& s = zuben.screen.layout;
    HideMouseCursor();
    drawing::SetColor(colour);
    drawing::SetLineStyle(gfx::SOLIDLN, 0, gfx::NORMWIDTH);
    drawing::Rectangle(s.f + (i - 1) * s.w, s.GelArea.y1, s.f + i * s.w, s.GelArea.y2);
    ShowMouseCursor();
}

// ---- The items, in the order of the menu -------------------------------------------------

// The lane entered aside and put in place once its last field has been answered; Esc in its
// enzyme chooser leaves it as it was.
void ChangeCompleteLane(LaneMenuRun& run, const Choice& choice) {
    const int cx = choice.x, cy = choice.y;
    Work draft = zuben.map.work;
    EnzymeChoice digest;
    while ((digest = EnterLaneEnzymes(draft, cx, cy, run.i)) == EnzymeChoice::Restart) {
    }
    if (digest == EnzymeChoice::Abandoned) return;
    EnterLaneFragments(draft, cx, cy, run.i);
    zuben.map.work.lanes[run.i] = draft.lanes[run.i];
    run.changed = true;
}

void ExplainFragment(LaneMenuRun& run, const Choice& choice) {
    const int cx = choice.x, cy = choice.y;
    Work& work = zuben.map.work;
    // The calculated sizes stand for the digest the gel showed; after a change of the lane
    // they are brought up to date, in the order the redraw will give both columns.
    if (run.changed) SortLaneFragments(work, run.i, zuben.map.cuts);
    ChooseFromMenu(cx, cy, LaneListing(run.lane(), work.sequenceSize),
                   zuben.settings.config.c_2_lev);
}

void AddFragment(LaneMenuRun& run, const Choice& choice) {
    const int cx = choice.x, cy = choice.y;
    Lane& lane = run.lane();
    if (lane.observedCount >= MaxFragments) return;
    WaitMouseRelease();
    const double size = AskSize(cx, cy, 0, " add a " + lane.name + " fragment (in kB) ",
                                zuben.settings.config.c_2_lev);
    if (size == 0) return; // an empty field adds nothing
    if (size < SmallestSize) {
        RefuseAnswer(cx, cy, SmallSizeMessage, MessageWidth);
        return;
    }
    lane.observed[++lane.observedCount] = size;
    run.changed = true;
}

void DeleteFragment(LaneMenuRun& run, const Choice& choice) {
    const int cx = choice.x, cy = choice.y;
    WaitMouseRelease();
    const int k = ChooseFromMenu(cx, cy, FragmentChoice(run.lane(), "choose Fragment to delete"),
                                 zuben.settings.config.c_2_lev);
    if (DeleteObservedFragment(run.lane(), k)) run.changed = true;
}

void MoveFragment(LaneMenuRun& run, const Choice& choice) {
    const int cx = choice.x, cy = choice.y;
    const Configuration& config = zuben.settings.config;
    Lane& lane = run.lane();
    const int k =
        ChooseFromMenu(cx, cy, FragmentChoice(lane, "choose Fragment to move"), config.c_2_lev);
    WaitMouseRelease();
    if (k < 1 || k > lane.observedCount) return;
    const double size =
        AskSize(run.x, run.y, lane.observed[k], " new size (in kB) ", config.c_2_lev);
    if (size < SmallestSize) {
        RefuseAnswer(run.x, run.y, SmallSizeMessage, MessageWidth);
        return;
    }
    if (size == lane.observed[k]) return;
    lane.observed[k] = size;
    run.changed = true;
}

void QuitLaneMenu(LaneMenuRun& run, const Choice&) {
    run.close = true;
}

const MenuItem<LaneMenuRun> LaneItems[] = {
    {"change complete lane", ChangeCompleteLane},
    {"explain fragment", ExplainFragment},
    {"add fragment", AddFragment},
    {"delete fragment", DeleteFragment},
    {"move fragment", MoveFragment},
    {"* quit this menu *", QuitLaneMenu},
};

} // namespace

MenuDefinition LaneMenu(const std::string& laneName) {
    return ItemMenu("lane: " + laneName, LaneItems, MenuEntryLength);
}

void RunLaneMenu(int x, int y, int laneIndex) {
    const Work& work = zuben.map.work;
    const Configuration& config = zuben.settings.config;
    LaneMenuRun run;
    run.x = x;
    run.y = y;
    run.i = laneIndex != 0
                ? laneIndex
                : LaneAtColumn(x, zuben.screen.layout.f, zuben.screen.layout.w, work.laneCount);
    if (run.i == MarkerColumn) {
        MessageBox(x, y, MarkerMessage, MessageWidth, config.c_message);
        return;
    }
    if (run.i < 1 || run.i > work.laneCount) return; // no lane in use there

    DrawLaneFrame(run.i, config.c_gel.highlight);
    RunMenu(x, y, LaneMenu(run.lane().name), LaneItems, config.c_lanem, run);
    DrawLaneFrame(run.i, config.c_gel.border);
    if (run.changed) DrawGel();
    WaitMouseRelease();
}
