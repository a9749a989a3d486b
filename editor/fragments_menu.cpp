// "add new fragments" (see fragments_menu.h).
#include "editor/fragments_menu.h"

#include "editor/command_menu.h"
#include "editor/new_work.h"
#include "editor/program_state.h"
#include "editor/scan_commands.h"
#include "model/configuration.h"
#include "toolkit/file_chooser.h"
#include "toolkit/graphics_startup.h"

namespace {

// One run of the menu: the work the fragments go into, and why a scan failed.
struct FragmentsRun {
    Work& work;
    std::string& failure;
};

// Lanes count from 1, and each is asked for in turn where the menu stood; a work without lanes
// asks nothing.
void Manually(FragmentsRun& run, const Choice& c) {
    for (int i = 1; i <= run.work.laneCount; i++)
        EnterLaneFragments(run.work, c.x, c.y, i);
}

void ScannedFile(FragmentsRun& run, const Choice& c) {
    const Configuration& config = zuben.settings.config;
    std::string name = ChooseFile(c.x, c.y, config.workFilePath + ScanGelFiles, config.c_2_lev);
    TrimBlanks(name);
    if (name.size() > FileNameLength) name.resize(FileNameLength);
    std::string message;
    // Starting as failed lets a name that is empty after trimming skip the scan and still be
    // reported, as "file not found".
    bool failed = true;
    if (!name.empty())
        failed = ScanGel(run.work, name, message);
    else
        message = "file not found";
    // The reason reaches the caller only on failure; a scan that worked leaves the caller's text
    // as it was.
    if (failed) run.failure = message;
}

void NoFragmentsNow(FragmentsRun&, const Choice&) {}

// This one table gives both the entries shown and the function run for the chosen one, so the two
// cannot drift apart.
const MenuItem<FragmentsRun> FragmentsItems[] = {
    {"manually", Manually},
    {"scanned TIF-file", ScannedFile},
    {"* no fragments now *", NoFragmentsNow},
};

} // namespace

MenuDefinition FragmentsMenu() {
    return ItemMenu("add new fragments", FragmentsItems, MenuEntryLength);
}

void AddNewFragments(Work& work, int x, int y, std::string& failure) {
    FragmentsRun run{work, failure};
    ChooseAndRun(x, y, FragmentsMenu(), FragmentsItems, zuben.settings.config.c_2_lev, run);
}
