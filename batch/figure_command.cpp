// zuben-batch figure WORK OUT.svg|OUT.pdf|OUT.png: a figure of the work, drawn without a window,
// in the format OUT's extension names. Without an option it is the gel and map screen as ZUBEN
// draws it (the drawing recorded as an ORVA metafile in memory and converted, figure/); --gel
// draws the virtual gel, --map the restriction map (a circle for a circular sequence, a line
// for a linear one), --circle the circular plasmid map.
//
// The size marker of the gel and the screen is marker --marker N (1 unless given; 0: none) of
// the marker table: --markers FILE, else zuben.mrk beside the work file, in the current folder
// or among the installed tables.
#include <string>
#include <vector>

#include "batch/batch.h"
#include "batch/command_line.h"
#include "batch/messages.h"
#include "batch/work_loading.h"
#include "editor/program_state.h"
#include "editor/screen.h"
#include "figure/canvas.h"
#include "figure/figure_limits.h"
#include "figure/gel_figure.h"
#include "figure/map_figure.h"
#include "figure/orva_figure.h"
#include "mapping/digest.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "output/drawing_layer.h"
#include "platform/display.h"
#include "platform/file_reading.h"
#include "platform/graphics.h"
#include "platform/install_paths.h"
#include "platform/number_text.h"
#include "toolkit/dialogs.h"

namespace batch {

namespace {

constexpr const char* MarkerTableName = "zuben.mrk";

struct FigureRequest {
    bool gel = false, map = false, circle = false;
    bool calculated = false, screenColours = false;
    std::string markers; // the marker table named by --markers
    long marker = 1;     // the marker's number in it; 0: none
    double scale = 0;    // PNG pixels per point (per screen pixel); 0: the default
};

std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The marker table: the one named, or the first zuben.mrk beside the work file, in the current
// folder or among the installed tables. Empty path when there is none.
std::string MarkerTablePath(const FigureRequest& request, const std::string& workPath) {
    if (!request.markers.empty()) return request.markers;
    std::vector<std::string> places = {Folder(workPath) + MarkerTableName, MarkerTableName};
    const std::string installed = installed::DataFolder();
    if (!installed.empty()) places.push_back(installed + MarkerTableName);
    for (const std::string& path : places)
        if (files::FileExists(path)) return path;
    return "";
}

// Reads the marker the request names into marker. False (reported) when a table named by
// --markers cannot be read or lacks the marker; a table not found where it is looked for only
// leaves the figure without a marker, and says so.
bool ReadMarker(BatchRun& run, const FigureRequest& request, const std::string& workPath,
                Marker& marker, bool& found) {
    found = false;
    if (request.marker == 0) return true;
    const std::string path = MarkerTablePath(request, workPath);
    if (path.empty()) {
        Warn(run, std::string("no ") + MarkerTableName +
                      " beside the work, here or installed: the figure shows no marker");
        return true;
    }
    std::string text;
    const Problem reading = files::ReadWholeFile(path, text, MaxTableFileBytes);
    MarkerTable table;
    std::string note; // bands left out beyond the capacities are no failure
    if (reading || ParseMarkerTable(text, path, table, note)) {
        Fail(run, "cannot read the marker table " + path + ": " +
                      (reading ? reading.reason : "invalid marker-table format"));
        return false;
    }
    if (request.marker > table.count) {
        Fail(run, path + " holds " + std::to_string(table.count) + " markers; there is no marker " +
                      std::to_string(request.marker));
        return false;
    }
    marker = table.markers[request.marker];
    found = true;
    return true;
}

// The screen as ZUBEN draws it, in its default colours on a 640 x 480 screen of 16 colours,
// recorded through the drawing layer.
std::string ScreenMetafile(BatchRun& run, const Marker* marker) {
    display::StayHeadless();
    int driver = gfx::VGA, mode = gfx::VGAHI;
    drawing::ResetStartupValues();
    drawing::InitGraph(driver, mode, "");
    const int colours = gfx::GetMaxColor() + 1;
    // The editor draws the program's state: the work with its marker in the default colours.
    zuben = ProgramState{};
    Configuration& config = zuben.settings.config;
    for (ColourSet Configuration::*set : ColourSetMembers)
        DefaultColourSet(config.*set, colours);
    zuben.tables.marker = marker != nullptr ? *marker : Marker{};
    run.work.markerIndex = marker != nullptr ? 1 : 0;
    AssignEnzymeColours(run.work, config.c_map.background, colours);
    zuben.map.work = run.work;
    RebuildCutList(zuben.map.cuts, zuben.map.work);
    InitScreenLayout();
    std::string orva;
    drawing::StartRecordingToText(orva);
    DrawScreen();
    static_cast<void>(drawing::StopRecording()); // nothing fails in memory
    gfx::CloseGraph();
    return orva;
}

} // namespace

int RunFigure(BatchRun& run, const Words& args) {
    FigureRequest request;
    Words files;
    const std::vector<BatchOption> options = {
        FlagOption("--gel", "the virtual gel: light bands on a dark gel, the marker's sizes",
                   request.gel),
        FlagOption("--map", "the restriction map: a circle, or a line for a linear sequence",
                   request.map),
        FlagOption("--circle", "the circular plasmid map", request.circle),
        FlagOption("--calculated", "with --gel: the map's fragments beside every lane",
                   request.calculated),
        FlagOption("--screen-colours", "the screen in its own colours instead of on white",
                   request.screenColours),
        TextOption("--markers", "FILE",
                   "the marker table (zuben.mrk beside the work, here or installed)",
                   request.markers),
        {"--marker", "N", "the marker of the table the gel shows: 1 unless given, 0 for none",
         [&](const std::string& v) {
             if (ParseInteger(v, request.marker, 0, MaxMarkers)) return Problem{};
             return Fail(ProblemCode::Invalid,
                         "give a marker number from 0 to " + std::to_string(MaxMarkers));
         }},
        {"--scale", "N", "PNG pixels per point (per pixel of the screen): 2 unless given",
         [&](const std::string& v) {
             if (ParseReal(v, request.scale) && request.scale >= figure::MinScale &&
                 request.scale <= figure::MaxScale)
                 return Problem{};
             return Fail(ProblemCode::Invalid, "give a scale from 0.1 to 16");
         }},
    };
    if (auto end = ReadCommandLine(run, args, options, files)) return *end;
    if (files.size() != 2) return UsageError(run, "figure needs a work file and the figure's name");
    const int kinds = int(request.gel) + int(request.map) + int(request.circle);
    if (kinds > 1) return UsageError(run, "choose one of --gel, --map and --circle");
    if (request.calculated && !request.gel) return UsageError(run, "--calculated goes with --gel");
    if (request.screenColours && kinds > 0)
        return UsageError(run, "--screen-colours goes with the screen, not with --gel, --map or "
                               "--circle");
    figure::Format format;
    if (Problem problem = figure::FormatOf(files[1], format))
        return UsageError(run, problem.reason);
    if (int status = LoadWorkFile(run, files[0])) return status;
    WarnTruncated(run);
    if (request.circle && !run.work.circular)
        return Fail(run, files[0] + ": the sequence is linear: a circle would join its ends; "
                                    "--map draws it as a line");

    const double scale = request.scale > 0 ? request.scale : figure::DefaultPngScale;
    std::string bytes;
    Problem problem;
    if (request.map || request.circle) {
        problem =
            figure::MapFigure(run.work, request.circle || run.work.circular, format, scale, bytes);
    } else {
        Marker marker;
        bool found = false;
        if (!ReadMarker(run, request, files[0], marker, found)) return 1;
        if (request.gel) {
            problem = figure::GelFigure(
                figure::GelOfWork(run.work, found ? &marker : nullptr, request.calculated), format,
                scale, bytes);
        } else {
            figure::OrvaFigureOptions screen;
            screen.screenColours = request.screenColours;
            screen.scale = request.scale;
            problem = figure::OrvaToFigure(ScreenMetafile(run, found ? &marker : nullptr), screen,
                                           format, bytes, nullptr);
        }
    }
    if (problem) return Fail(run, problem);
    if (Problem written = figure::WriteFigure(files[1], bytes)) return Fail(run, written);
    return FinishResults(run);
}

} // namespace batch
