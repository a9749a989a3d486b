// ZUBEN's start-up, main loop and end (see program.h).
#include "editor/program.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "editor/colours.h"
#include "editor/command_menu.h"
#include "editor/global_menu.h"
#include "editor/lane_menu.h"
#include "editor/map_menu.h"
#include "editor/marker_menu.h"
#include "editor/start_menu.h"
#include "editor/program_state.h"
#include "editor/screen.h"
#include "editor/table_loading.h"
#include "editor/user_setup.h"
#include "mapping/digest.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "model/work_file.h"
#include "output/drawing_layer.h"
#include "platform/display.h"
#include "platform/file_reading.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "toolkit/dialogs.h"
#include "toolkit/file_chooser.h"
#include "toolkit/graphics_startup.h"
#include "toolkit/mouse.h"

namespace {

constexpr int MessageWidth = 50;
constexpr int SaveNameLength = 50; // the name typed for "save work"
constexpr int OutputMessageWidth = 40;
constexpr int ConfigurationMessageWidth = 30;
constexpr int LaneKeyLength = 5; // characters of the lane name typed after "L", at least
constexpr int InvalidWorkFileWidth = 30;

// "invalid work-file" on its own line and where and why on the second, shortened after a word
// to fit the line.
std::string InvalidWorkFileText(std::string reason) {
    constexpr std::size_t width = InvalidWorkFileWidth;
    if (reason.size() > width) {
        std::size_t blank = reason.find_last_of(' ', width - 3);
        reason.resize(blank == std::string::npos || blank == 0 ? width - 3 : blank);
        reason += "...";
    }
    std::string text = InvalidWorkFileMessage;
    text.resize(width, ' ');
    return text + reason;
}

bool KeepsRefusedLastWork() {
    return !zuben.session.refusedLastWork.empty() &&
           zuben.session.refusedLastWork == ExitWorkFile() &&
           FormatWork(zuben.map.work) == zuben.session.workLeftByRefusal;
}

// Tells, once the command that caused it has ended, the lanes whose digest now leaves
// fragments out (beyond the MaxFragments a lane holds, left out of the gel and the score); a
// lane is told again only when that number changes.
void TellLeftOutFragments() {
    const Work& work = zuben.map.work;
    int* told = zuben.session.toldLeftOut;
    std::string lanes;
    for (int i = 1; i <= MaxLanes; ++i) {
        const Lane& lane = work.lanes[i];
        const int leftOut = i <= work.laneCount ? lane.calculatedLeftOut : 0;
        if (leftOut == told[i]) continue;
        told[i] = leftOut;
        if (leftOut == 0) continue;
        lanes += std::string(lanes.empty() ? "" : ", ") + "lane " + lane.name + " " +
                 std::to_string(leftOut) + " of " +
                 std::to_string(lane.calculatedCount + leftOut);
    }
    if (lanes.empty()) return;
    MessageAtCentre("fragments beyond the " + std::to_string(MaxFragments) +
                        " a lane holds are left out of the gel and the score: " + lanes,
                    MessageWidth);
}

std::string CurrentDirectory() {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) return "";
    std::string dir(buffer);
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// The absolute form of a name: as it is when it starts with "/", else in the current directory.
std::string FullPath(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    std::string relative = name;
    while (relative.rfind("./", 0) == 0)
        relative.erase(0, 2);
    return CurrentDirectory() + relative;
}

// Reads one line (without its end) from in; end of input is an empty line.
std::string ReadAnswerLine(std::FILE* in, std::size_t maxLength) {
    std::string line;
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > maxLength) line.resize(maxLength);
    return line;
}

// Leaves graphics mode as the program ends.
void Shutdown() {
    if (CurrentMouse().OwnCursorMode) ReleaseMouseHandler();
    drawing::RestoreCrtMode();
    std::fflush(stdout);
}

// The close button or an end signal, on the program's own thread at the next poll of mouse or
// keyboard, inside whatever dialog or drag is running: the work is saved as it stands and the
// program ends as a confirmed exit does. A save that fails is told, and the program goes on so
// that the work can be saved elsewhere; only a second request while that is told ends it
// unsaved (exit status 1), as whoever asks twice means it.
void EndOnCloseRequest() {
    if (zuben.session.started) {
        const std::string name = ExitWorkFile();
        if (!SaveWorkOnExit(gfx::GetMaxX() / 2, gfx::GetMaxY() / 2)) {
            std::fprintf(stderr, "zuben: the work could not be saved in %s\n", name.c_str());
            if (display::CloseAskedAgain()) {
                std::fprintf(stderr, "zuben: ended without saving the work\n");
                Shutdown();
                std::exit(1);
            }
            display::CancelCloseRequest();
            return;
        }
    }
    Shutdown();
    std::exit(0);
}

// The window system went away with the program (a logout): the work is saved as it stands,
// with no dialog, since nothing can be shown any more. The exit status tells whether it was.
int SaveOnLostDisplay() {
    if (!zuben.session.started || KeepsRefusedLastWork()) return 0;
    const std::string name = ExitWorkFile();
    const Problem problem = SaveWork(zuben.map.work, name);
    if (!problem) return 0;
    std::fprintf(stderr, "zuben: the work could not be saved in %s: %s\n", name.c_str(),
                 problem.reason.c_str());
    return 1;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); i++)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The lane named by the user after the key "L", in any case ("pstI" finds "PstI"); 0 when no
// lane has that name. The field takes the longest name of a lane.
int AskLaneIndex(int x, int y) {
    const Work& work = zuben.map.work;
    int length = LaneKeyLength;
    for (int i = 1; i <= work.laneCount; i++)
        length = std::max(length, static_cast<int>(work.lanes[i].name.size()));
    const std::string answer =
        InputText(x, y, "", length, "header of chosen lane", zuben.settings.config.c_message);
    for (int i = 1; i <= work.laneCount; i++)
        if (SameIgnoringCase(work.lanes[i].name, answer)) return i;
    return 0;
}

bool StrictlyInside(const Area& area, int x, int y) {
    return area.x1 < x && x < area.x2 && area.y1 < y && y < area.y2;
}

} // namespace

std::string ConfigurationName(int argc, const char* const* argv) {
    std::string name = argc == 2 ? argv[1] : "zuben";
    AddDefaultExtension(name, "cfg");
    return name;
}

std::string SearchConfiguration(const std::string& name) {
    if (name.find('/') != std::string::npos) return FullPath(name);
    if (files::FileExists(name)) return FullPath(name);
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue; // the current directory was looked at first
        if (dir.back() != '/') dir += '/';
        if (files::FileExists(dir + name)) return FullPath(dir + name);
    }
    // At last the user's own configuration folder (~/.config/zuben/), where an installed ZUBEN
    // keeps it.
    const std::string user = UserConfigurationFolder();
    if (!user.empty() && files::FileExists(user + name)) return user + name;
    return FullPath(name);
}

const std::string& FirstRunText() {
    static const std::string text =
        "-------------------------- ZUBEN -----------------------\n"
        "\n"
        "The file ZUBEN.CFG is nowhere in your directory path,\n"
        "so it is assumed you run ZUBEN for the first time.\n"
        "\n"
        "The program will start with its default configuration now,\n"
        "You should save the configuration as soon as possible\n"
        "after changing it according to your taste.\n"
        "Although using ZUBEN is rather intuitive, you should have\n"
        "a look at the manual because there are some hidden features\n"
        "of this program you might miss otherwise.\n"
        "\n"
        "ZUBEN works completely in graphics mode and can be used \n"
        "only if a mouse driver (MS-mouse) has already been installed.\n"
        "This version is independent of your graphics adapter and uses\n"
        "the auto-detection facility of Borland(TM) BGI-drivers.\n"
        "for starting the program, you must enter the path, where these\n"
        "drivers can be found. If you do not own such drivers, you can\n"
        "obtain run-time versions of ZUBEN for any common graphics\n"
        "adapter (see the manual for details)\n"
        "Enter your BGI-path now (e.g. c:\\t5\\ or the like\n"
        "PATH : ";
    return text;
}

void FindConfiguration(const std::string& name, std::FILE* in, std::FILE* out) {
    Settings& settings = zuben.settings;
    settings.path = SearchConfiguration(name);
    if (files::FileExists(settings.path)) {
        Problem problem = ReadConfiguration(settings, settings.path, ColoursBeforeGraphics);
        if (!problem) return;
        std::fprintf(out, "%s: %s\n", problem.reason.c_str(), settings.path.c_str());
    }
    std::fputs(FirstRunText().c_str(), out);
    std::fflush(out);
    settings.config.bgiPath = ReadAnswerLine(in, ConfigPathLength);
    // An installed ZUBEN run for the first time makes the user's configuration from the
    // installed defaults, with a work-file folder holding the bundled examples; a file that
    // exists but was refused stays the user's to mend.
    if (files::FileExists(settings.path) || name.find('/') != std::string::npos) return;
    std::string made;
    if (MakeUserConfiguration(name, made)) return;
    settings.path = made;
    std::fprintf(out,
                 "\nYour configuration is kept in %s,\nyour work files (and the examples) in %s.\n",
                 made.c_str(), UserWorkFolder().c_str());
    std::fflush(out);
}

void InitDefaults() {
    Work& work = zuben.map.work;
    Configuration& config = zuben.settings.config;
    // The graphics-driver settings of the first reading stay: graphics run on them.
    Configuration defaults;
    defaults.bgiPath = config.bgiPath;
    defaults.svgaflag = config.svgaflag;
    defaults.svgadriver = config.svgadriver;
    defaults.svgaGmode = config.svgaGmode;
    defaults.useKeyboard = config.useKeyboard;
    const int colourCount = gfx::GetMaxColor() + 1;
    for (ColourSet Configuration::*set : ColourSetMembers)
        DefaultColourSet(defaults.*set, colourCount);
    config = defaults;
    zuben.tables.folder.clear();
    zuben.settings.monochrome = false;
    InitScreenLayout();
    SetDefaultWork(work);
    RebuildCutList(zuben.map.cuts, work);
}

bool WorkFolderMissing() {
    const std::string& folder = zuben.settings.config.workFilePath;
    std::error_code error;
    return !folder.empty() && !std::filesystem::is_directory(folder, error);
}

std::string ExitWorkFile() {
    return zuben.settings.config.workFilePath + "zuben.map";
}

bool SaveWorkTold(int x, int y, const std::string& name) {
    const Problem problem = SaveWork(zuben.map.work, name);
    if (!problem) {
        zuben.session.workFile = name;
        NoteWorkSaved();
        return true;
    }
    MessageBox(x, y, "the work could not be saved in " + name + ": " + problem.reason, MessageWidth,
               zuben.settings.config.c_message);
    return false;
}

bool MayWriteOutput(int x, int y, const std::string& name) {
    const Configuration& config = zuben.settings.config;
    if (files::SameFile(name, ExitWorkFile()) || files::SameFile(name, zuben.session.workFile)) {
        MessageBox(x, y, name + " is the work file: only \"save work\" writes it",
                   OutputMessageWidth, config.c_message);
        return false;
    }
    return !files::ReplacesAFile(name) ||
           AskYesNo(x, y, false, name + " exists: replace it?", config.c_yesno);
}

bool SaveWorkOnExit(int x, int y) {
    return KeepsRefusedLastWork() || SaveWorkTold(x, y, ExitWorkFile());
}

void LoadWorkTold(int x, int y, const std::string& name) {
    const Configuration& config = zuben.settings.config;
    const Problem problem = name.empty() ? Problem{} : LoadWork(zuben.map.work, name);
    if (IsInvalidWorkFile(problem)) {
        RingBell();
        MessageAtCentre(InvalidWorkFileText(problem.reason), InvalidWorkFileWidth);
    } else if (problem) {
        MessageBox(x, y, "the work-file " + name + " cannot be read: " + problem.reason,
                   MessageWidth, config.c_message);
    }
    if (!problem && !name.empty()) {
        zuben.session.workFile = name;
        NoteWorkSaved();
    }
    AssignEnzymeColours();
    RebuildCutList(zuben.map.cuts, zuben.map.work);
}

bool AskAndSaveWork(int x, int y, const std::string& offered) {
    const Configuration& config = zuben.settings.config;
    std::string name =
        InputText(x, y, offered, SaveNameLength, "save work in *.MAP", config.c_2_lev);
    TrimBlanks(name);
    if (name.empty()) return false;
    if (name.size() > FileNameLength) name.resize(FileNameLength);
    AddDefaultExtension(name, "map");
    if (!SaveWorkTold(x, y, name)) return false;
    TellSaved(x, y, name);
    return true;
}

std::string SavedForm(const Work& w) {
    Work sorted = w;
    for (int i = 1; i <= sorted.laneCount && i <= MaxLanes; i++) {
        Lane& lane = sorted.lanes[i];
        const int count = std::clamp(lane.observedCount, 0, MaxFragments);
        std::stable_sort(lane.observed + 1, lane.observed + 1 + count, std::greater<double>());
    }
    return FormatWork(sorted);
}

void NoteWorkSaved() {
    zuben.session.savedForm = SavedForm(zuben.map.work);
}

bool WorkChangedSinceSaved() {
    return SavedForm(zuben.map.work) != zuben.session.savedForm;
}

void MainLoop() {
    zuben.session.exitRequested = false;
    input::DiscardKeysTypedAhead();
    while (!zuben.session.exitRequested) {
        TellLeftOutFragments();
        int laneIndex = 0, buttons = 0, x = 0, y = 0;
        ReadMouse(buttons, x, y);
        if (input::KeyPressed()) {
            int key = input::ReadKey();
            if (key == 0) {
                input::ReadKey(); // an extended key: its scan code is no letter
            } else {
                switch (std::toupper(key)) {
                case 'G':
                    buttons = RightButton;
                    break;
                case 'M':
                    buttons = LeftButton;
                    x = zuben.screen.layout.MapArea.x1 + 1;
                    y = zuben.screen.layout.MapArea.y1 + 1;
                    break;
                case 'L':
                    laneIndex = AskLaneIndex(x, y);
                    buttons = LeftButton;
                    x = zuben.screen.layout.GelArea.x1 + 1;
                    y = zuben.screen.layout.GelArea.y1 + 1;
                    break;
                default:
                    break;
                }
            }
        }
        if (buttons == LeftButton) {
            if (StrictlyInside(zuben.screen.layout.MapArea, x, y))
                RunMapMenu(x, y);
            else if (StrictlyInside(zuben.screen.layout.GelArea, x, y))
                RunLaneMenu(x, y, laneIndex);
        } else if (buttons == RightButton) {
            RunGlobalMenu(x, y);
        }
    }
}

int RunZuben(int argc, const char* const* argv) {
    const Work& work = zuben.map.work;
    const Configuration& config = zuben.settings.config;
    FindConfiguration(ConfigurationName(argc, argv), stdin, stdout);
    StartGraphics(zuben.screen.graphics, config, FullPath(config.bgiPath));
    display::SetCloseHandler(EndOnCloseRequest);
    display::SetLostHandler(SaveOnLostDisplay);
    display::CatchEndSignals();
    InitMouse(zuben.screen.graphics.SvgaInUse);
    ShowMouseCursor();
    InitDefaults();
    if (files::FileExists(zuben.settings.path))
        if (Problem problem =
                ReadConfiguration(zuben.settings, zuben.settings.path, gfx::GetMaxColor() + 1))
            MessageAtCentre(problem.reason, ConfigurationMessageWidth);
    LoadMarkerTable(config.markerTableFile);
    if (work.markerIndex != 0) PrepareMarker(work.markerIndex);
    LoadEnzymeTable(config.enzymeTableFile);
    DrawScreen();
    NoteWorkSaved(); // the defaults: nothing to save yet
    ResumeOrStartNew(gfx::GetMaxX() / 2, gfx::GetMaxY() / 2);
    MainLoop();
    Shutdown();
    return 0;
}
