// The MAP menu: placing, deleting and moving cuts with the mouse while the calculated fragments
// follow on the gel, the position marker, clearing the map, and the "manipulate map" menu.
#include "editor/map_menu.h"

#include <string>

#include "editor/command_menu.h"
#include "editor/map_edits.h"
#include "editor/program_state.h"
#include "editor/screen.h"
#include "mapping/digest.h"
#include "model/configuration.h"
#include "platform/graphics.h"
#include "platform/number_text.h"
#include "toolkit/dialogs.h"
#include "toolkit/mouse.h"
#include "toolkit/window_stack.h"

namespace {

constexpr int EnzymeMenuWidth = 15;
constexpr int WhichCutWidth = 7;
constexpr int NoCutWidth = 20;
constexpr int ClickTextWidth = 24;
constexpr int MessageWidth = 40;
constexpr const char* NoEnzymeMessage = "the map has no enzyme";

// The toolkit's defaults for the number of colours: the colours of the not-implemented box.
ColourSet NotImplementedColours() {
    ColourSet colours;
    DefaultColourSet(colours, gfx::GetMaxColor() + 1);
    return colours;
}

void CentreOfScreen(int& x, int& y) {
    x = gfx::GetMaxX() / 2;
    y = gfx::GetMaxY() / 2;
}

// Takes the MAP menu off the screen before a command works on the map; the cursor stays hidden.
void CloseMapMenu(int& handle) {
    HideMouseCursor();
    WaitMouseRelease();
    RemoveItem(handle);
    handle = 0;
}

// After a change of the whole map: the MAP menu goes, the cut list and the screen are rebuilt.
void CloseAndRedrawScreen(int& handle) {
    CloseMapMenu(handle);
    ShowMouseCursor();
    WaitMouseRelease();
    RebuildCutList(zuben.map.cuts, zuben.map.work);
    DrawScreen();
}

// Opens a text item at the screen centre that does not wait ("Click on cut to ...") and shows
// the cursor, which closing the MAP menu hid. Returns its handle, or 0 when it could not be
// opened (the error then shown).
int OpenClickText(const std::string& text) {
    int x, y;
    CentreOfScreen(x, y);
    int before = CurrentWindowStack().count;
    int handle = OpenTextItem(x, y, text, ClickTextWidth, zuben.settings.config.c_message);
    ShowMouseCursor();
    WaitMouseRelease();
    if (ShowPendingError(x, y) || handle == before) return 0;
    return handle;
}

// Asks for a value in kB of a "manipulate map" entry (a text that is no number, or a number
// wider than the work file's sizes, is asked again).
double AskValue(int x, int y, double defaultValue, const std::string& prompt) {
    return AskSize(x, y, defaultValue, prompt, zuben.settings.config.c_3_lev);
}

void AddCut(int& handle, int cx, int cy) {
    Work& work = zuben.map.work;
    const Configuration& config = zuben.settings.config;
    // Esc in "choose an enzyme" (or a menu that could not open) adds nothing.
    int e = work.enzymeCount > 0 ? ChooseOrEscape(cx, cy, EnzymeMenu(work), config.c_2_lev) : 0;
    CloseMapMenu(handle);
    if (work.enzymeCount == 0) {
        ShowMouseCursor();
        MessageBox(cx, cy, NoEnzymeMessage, MessageWidth, config.c_message);
    } else if (e < 1 || e > work.enzymeCount) {
        ShowMouseCursor();
    } else {
        if (work.enzymes[e].cutCount < MaxCutsPerEnzyme) {
            InsertCut(zuben.map.cuts, work, e, 0.5);
            double p = DragCut(0.5, e);
            AppendCut(work, e, p);
            RecalculateLanesOf(e);
        }
        ShowMouseCursor();
    }
    WaitMouseRelease();
    DrawGel();
}

std::string DeleteQuestion(const CutRef& cut) {
    const Work& work = zuben.map.work;
    const MapEnzyme& enzyme = work.enzymes[cut.enzyme];
    return "delete " + enzyme.name + " " +
           FormatFixed(enzyme.cuts[cut.cut] * work.sequenceSize, 5, 2) + "kB ? ";
}

void DeleteCutCommand(int& handle, int cx, int cy) {
    Work& work = zuben.map.work;
    CloseMapMenu(handle);
    int text = OpenClickText("Click on cut to delete");
    if (text == 0) return;
    CutRef cut = SelectCut();
    HideMouseCursor();
    RemoveItem(text);
    ShowMouseCursor();
    WaitMouseRelease();
    if (cut.enzyme != 0 &&
        AskYesNo(cx, cy, false, DeleteQuestion(cut), zuben.settings.config.c_yesno)) {
        RemoveCut(zuben.map.cuts, work, cut.enzyme, work.enzymes[cut.enzyme].cuts[cut.cut]);
        DeleteCut(work, cut.enzyme, cut.cut);
        HideMouseCursor();
        RecalculateLanesOf(cut.enzyme);
        ShowMouseCursor();
    }
    DrawGel();
}

void MoveCutCommand(int& handle) {
    CloseMapMenu(handle);
    int text = OpenClickText("Click on cut to move");
    if (text == 0) return;
    CutRef cut = SelectCut();
    HideMouseCursor();
    WaitMouseRelease();
    RemoveItem(text);
    if (cut.enzyme != 0) {
        double& position = zuben.map.work.enzymes[cut.enzyme].cuts[cut.cut];
        position = DragCut(position, cut.enzyme);
    }
    ShowMouseCursor();
    WaitMouseRelease();
    DrawGel();
}

void SetPosition(int& handle) {
    CloseMapMenu(handle);
    int buttons, x, y;
    ReadMouse(buttons, x, y);
    zuben.map.work.lastPosition = PickPosition(x);
    ShowMouseCursor();
    WaitMouseRelease();
}

} // namespace

CutRef SelectCut() {
    const Work& work = zuben.map.work;
    const Configuration& config = zuben.settings.config;
    int buttons = 0, x = 0, y = 0;
    do {
        ReadMouse(buttons, x, y);
    } while (buttons != LeftButton);
    const ScreenLayoutType& s = zuben.screen.layout;
    double q = static_cast<double>(x - s.MapArea.x1 - s.margin) / s.L;
    // Of more cuts than the menu has rows for on this screen, the nearest that fit.
    CutRef found[MaxCutCandidates + 1];
    int h = CutCandidates(work, q, found, MenuRowsThatFit());
    if (h == 0) {
        MessageBox(x, y, "no cut selected", NoCutWidth, config.c_message);
        return {};
    }
    if (h == 1) return found[1];
    MenuDefinition menu;
    menu.title = "which cut ?";
    menu.entryCount = 2 * h;
    menu.rows = h;
    menu.width = WhichCutWidth;
    for (int i = 1; i <= h; ++i) {
        const MapEnzyme& enzyme = work.enzymes[found[i].enzyme];
        menu.entries[i] = std::string(1, enzyme.letter);
        menu.entries[h + i] = FormatFixed(enzyme.cuts[found[i].cut] * work.sequenceSize, 6, 3);
    }
    int f = ChooseFromMenu(x, y, menu, config.c_3_lev);
    if (f < 1) return {};
    while (f > h)
        f -= h;
    return found[f];
}

namespace {

// ---- The "manipulate map" menu, its items in the order of the menu ---------------------------

// One choice of the menu: a value refused is told once it has been answered.
struct ManipulateRun {
    std::string refusal;
};

// False (the refusal noted) while the size is not above 0: insert, delete and rotate divide
// by it, and are refused before anything is asked.
bool SizeAllows(ManipulateRun& run) {
    run.refusal = SizeProblem(zuben.map.work);
    return run.refusal.empty();
}

void RescaleItem(ManipulateRun& run, const Choice& c) {
    Work& work = zuben.map.work;
    RescaleMap(work, AskValue(c.x, c.y, work.sequenceSize, "Enter new size (in kB)"), run.refusal);
}

void InsertItem(ManipulateRun& run, const Choice& c) {
    if (SizeAllows(run))
        InsertAtPosition(zuben.map.work,
                         AskValue(c.x, c.y, 0, "insert how many kB at current position?"),
                         run.refusal);
}

void DeleteItem(ManipulateRun& run, const Choice& c) {
    if (SizeAllows(run))
        DeleteAtPosition(
            zuben.map.work,
            AskValue(c.x, c.y, 0, "delete how many kB at the right of current position?"),
            run.refusal);
}

void InsertFileItem(ManipulateRun&, const Choice& c) {
    NotImplementedBox(c.x, c.y, zuben.settings.config.c_3_lev);
}

void InvertItem(ManipulateRun&, const Choice&) {
    InvertMap(zuben.map.work);
}

void RotateItem(ManipulateRun& run, const Choice& c) {
    if (SizeAllows(run))
        RotateMap(zuben.map.work,
                  AskValue(c.x, c.y, 0, "shift map how many kB? (positive values = shift right)"),
                  run.refusal);
}

void QuitManipulate(ManipulateRun&, const Choice&) {}

const MenuItem<ManipulateRun> ManipulateItems[] = {
    {"rescale map size", RescaleItem},
    {"insert at act. pos.", InsertItem},
    {"delete at act. pos.", DeleteItem},
    {"insert map from file", InsertFileItem},
    {"invert map", InvertItem},
    {"rotate map", RotateItem},
    {"* quit this menu *", QuitManipulate},
};

// ---- The MAP menu, its items in the order of the menu -----------------------------------------

struct MapMenuRun : MenuRun {};

// With a size not above 0 only "resize clone" can go on (its rescaling puts it right): the
// other commands that work on the map tell why and leave the menu open.
bool SizeRefused(const Choice& c) {
    const std::string problem = SizeProblem(zuben.map.work);
    if (problem.empty()) return false;
    MessageBox(c.x, c.y, problem, MessageWidth, zuben.settings.config.c_message);
    return true;
}

void ResizeClone(MapMenuRun& run, const Choice& c) {
    ManipulateMap(c.x, c.y);
    CloseAndRedrawScreen(run.handle);
}

void ClearMapItem(MapMenuRun& run, const Choice& c) {
    if (SizeRefused(c)) return;
    ClearMap(zuben.map.work);
    CloseAndRedrawScreen(run.handle);
}

void AddCutItem(MapMenuRun& run, const Choice& c) {
    if (!SizeRefused(c)) AddCut(run.handle, c.x, c.y);
}

void DeleteCutItem(MapMenuRun& run, const Choice& c) {
    if (!SizeRefused(c)) DeleteCutCommand(run.handle, c.x, c.y);
}

void MoveCutItem(MapMenuRun& run, const Choice& c) {
    if (!SizeRefused(c)) MoveCutCommand(run.handle);
}

void SetPositionItem(MapMenuRun& run, const Choice& c) {
    if (!SizeRefused(c)) SetPosition(run.handle);
}

// Not built: the box is shown and the menu stays open.
void NotImplementedItem(MapMenuRun&, const Choice& c) {
    NotImplementedBox(c.x, c.y, NotImplementedColours());
}

void QuitMapMenu(MapMenuRun& run, const Choice&) {
    run.close = true;
}

const MenuItem<MapMenuRun> MapItems[] = {
    {"resize clone", ResizeClone},
    {"clear map", ClearMapItem},
    {"add cut", AddCutItem},
    {"delete cut", DeleteCutItem},
    {"move cut", MoveCutItem},
    {"set position", SetPositionItem},
    {"report position", NotImplementedItem},
    {"change enzyme properties", NotImplementedItem},
    {"print map", NotImplementedItem},
    {"* quit this menu *", QuitMapMenu},
};

} // namespace

MenuDefinition EnzymeMenu(const Work& work) {
    MenuDefinition menu;
    menu.title = "choose an enzyme";
    for (int e = 1; e <= work.enzymeCount; ++e)
        menu.entries[e] = work.enzymes[e].name;
    menu.entryCount = work.enzymeCount;
    menu.rows = work.enzymeCount;
    menu.width = EnzymeMenuWidth;
    return menu;
}

MenuDefinition ManipulateMenu() {
    return ItemMenu("manipulate map", ManipulateItems, 20);
}

void ManipulateMap(int x, int y) {
    ManipulateRun run;
    ChooseAndRun(x, y, ManipulateMenu(), ManipulateItems, zuben.settings.config.c_2_lev, run);
    if (!run.refusal.empty())
        MessageBox(x, y, run.refusal, MessageWidth, zuben.settings.config.c_message);
}

MenuDefinition MapMenu() {
    return ItemMenu("MAP", MapItems, MenuEntryLength);
}

void RunMapMenu(int x, int y) {
    MapMenuRun run;
    RunMenu(x, y, MapMenu(), MapItems, zuben.settings.config.c_mapm, run);
    DrawMap();
}
