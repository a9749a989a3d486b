// The viewer's replay: each record's numbers read and range-checked as the record table
// (metafile/orva_records.h) lays them out, then the graphics operation the record stands for.
#include "metafile/viewer.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "metafile/orva_reader.h"
#include "platform/graphics.h"

namespace viewer {

namespace {

using orva::ArgumentKind;
using orva::ArgumentList;
using orva::MaxArguments;
using orva::MAXBITMAP;
using orva::MaxOrvaPalette;
using orva::MaxOrvaText;
using orva::MAXPOLY;
using orva::OrvaRecord;

std::size_t captureMemoryLimit = DefaultCaptureMemory;

struct Capture {
    long ISEG = 0, IOFS = 0;
    unsigned size = 0;
    std::unique_ptr<unsigned char[]> block;
};

// The reader state the records set, under the names the format gives them.
struct ViewerState {
    long MAXX = 0, MAXY = 0, MAXCOLOR = 0, GD = 0, GM = 0;
    std::string DRIVERPATH;
    long ACTX = 0, ACTY = 0, ACTCOLOR = 0, ACTBKCOLOR = 0;
    gfx::ViewPortType ACTVIEWPORT{};
    gfx::LineSettingsType ACTLINESETTINGS{};
    gfx::FillSettingsType ACTFILLSETTINGS{};
    gfx::FillPatternType USERFILLPATTERN{};
    gfx::TextSettingsType ACTTEXTSETTINGS{};
    double CWIDTH = 0, CHEIGHT = 0;
    gfx::PaletteType ACTPALETTE{};
    int ACTRGBPALETTE[16][3] = {};
    long ACTWRITEMODE = 0, ACTIVEPAGE = 0, VISUALPAGE = 0;
};

struct Replay {
    orva::OrvaReader reader;
    std::FILE* messages = nullptr;
    ViewerState state;
    std::vector<Capture> captures; // at most MAXBITMAP
    std::size_t captureBytes = 0;
    int POLYPOINTS[2 * MAXPOLY] = {};
    bool graphicsStarted = false;
    bool stopped = false;
    ReplayResult result;
};

void Stop(Replay& r, ReplayStatus status, const std::string& message) {
    if (r.stopped) return;
    r.stopped = true;
    r.result.status = status;
    r.result.message = message;
}

std::string AtLine(const Replay& r) {
    return " in ORVA file at line no." + std::to_string(r.reader.LCOUNT);
}

// Reads one argument of the given kind; a number outside its range stops the replay. 0 once
// the replay has stopped.
long Arg(Replay& r, ArgumentKind kind) {
    if (r.stopped) return 0;
    long value = 0;
    if (!orva::ReadInteger(r.reader, value)) {
        Stop(r, ReplayStatus::Unreadable, orva::ReadProblem(r.reader).reason);
        return 0;
    }
    if (!orva::InRange(kind, value)) {
        Stop(r, ReplayStatus::OutOfRange,
             "Number out of range" + AtLine(r) + ": " + std::to_string(value));
        return 0;
    }
    return value;
}

// The numbers of one line, as the record table gives them; false once the replay has stopped.
struct Numbers {
    long value[MaxArguments] = {};
    int operator[](int i) const { return static_cast<int>(value[i]); }
};
bool ReadNumbers(Replay& r, const ArgumentList& kinds, Numbers& numbers) {
    for (int i = 0; i < kinds.count; ++i)
        numbers.value[i] = Arg(r, kinds.kinds[i]);
    return !r.stopped;
}

void Continue(Replay& r) {
    if (!r.stopped) orva::ReadContinuation(r.reader);
}

// Finishes the record; true when its operation is to be called.
bool Finish(Replay& r) {
    if (r.stopped) return false;
    orva::EndRecord(r.reader);
    return true;
}

// Reads the continuation lines of a point list into POLYPOINTS (count from the record line);
// returns the count, -1 when the replay stopped.
int ReadPolygon(Replay& r, OrvaRecord record, long count) {
    if (!r.stopped && count > MAXPOLY) {
        Stop(r, ReplayStatus::TooManyPoints,
             "Polygon of " + std::to_string(count) + " points" + AtLine(r) + " (at most " +
                 std::to_string(MAXPOLY) + ")");
    }
    ArgumentList point = orva::ContinuationArguments(orva::LayoutOf(record).continuation);
    for (long i = 0; i < count && !r.stopped; ++i) {
        Continue(r);
        Numbers xy;
        ReadNumbers(r, point, xy);
        r.POLYPOINTS[2 * i] = xy[0];
        r.POLYPOINTS[2 * i + 1] = xy[1];
    }
    return Finish(r) ? static_cast<int>(count) : -1;
}

void HandleInit(Replay& r, const Numbers& a) {
    ViewerState& s = r.state;
    s.MAXX = a.value[0];
    s.MAXY = a.value[1];
    s.MAXCOLOR = a.value[2];
    Continue(r);
    Numbers line;
    if (!ReadNumbers(r, orva::ContinuationArguments(orva::Continuation::Driver), line)) return;
    s.GD = line.value[0];
    s.GM = line.value[1];
    s.DRIVERPATH = orva::ReadTextArgument(r.reader, line.value[2]);
    if (!Finish(r)) return;
    int driver = static_cast<int>(s.GD), mode = static_cast<int>(s.GM);
    gfx::InitGraph(driver, mode, s.DRIVERPATH.c_str());
    int result = gfx::GraphResult();
    if (result == gfx::grInvalidDriver || result == gfx::grInvalidMode ||
        result == gfx::grNotDetected) {
        // A driver or mode this machine does not have: take one with the same screen.
        if (FindMatchingMode(static_cast<int>(s.MAXX), static_cast<int>(s.MAXY),
                             static_cast<int>(s.MAXCOLOR), driver, mode)) {
            gfx::InitGraph(driver, mode, s.DRIVERPATH.c_str());
            result = gfx::GraphResult();
        }
    }
    // Drawing goes on only in graphics this INIT started; after a failed one the next drawing
    // record ends the replay.
    r.graphicsStarted = result == gfx::grOk;
    s.ACTVIEWPORT = {0, 0, static_cast<int>(s.MAXX), static_cast<int>(s.MAXY), false};
    s.ACTX = 0;
    s.ACTY = 0;
    s.ACTCOLOR = s.MAXCOLOR;
}

void HandleGetImage(Replay& r, const Numbers& a) {
    int x1 = a[0], y1 = a[1], x2 = a[2], y2 = a[3];
    long seg = a.value[4], ofs = a.value[5];
    if (!Finish(r)) return;
    if (static_cast<int>(r.captures.size()) >= MAXBITMAP) {
        Stop(r, ReplayStatus::TooManyImages,
             "More than " + std::to_string(MAXBITMAP) + " captured images" +
                 " in ORVA file at line no." + std::to_string(r.reader.LCOUNT - 1));
        return;
    }
    Capture capture;
    capture.ISEG = seg;
    capture.IOFS = ofs;
    capture.size = gfx::ImageSize(x1, y1, x2, y2);
    // Too little memory for the block (or a size too large to count, given as 0): the capture
    // is skipped and a later PUTI draws nothing.
    if (capture.size == 0 || capture.size > captureMemoryLimit - r.captureBytes) return;
    capture.block.reset(new (std::nothrow) unsigned char[capture.size == 0 ? 1 : capture.size]);
    if (!capture.block) return;
    gfx::GetImage(x1, y1, x2, y2, capture.block.get());
    r.captureBytes += capture.size;
    r.captures.push_back(std::move(capture));
}

void HandlePutImage(Replay& r, const Numbers& a) {
    int x = a[0], y = a[1];
    long seg = a.value[2], ofs = a.value[3];
    int op = a[4];
    if (!Finish(r)) return;
    for (const Capture& capture : r.captures) {
        if (capture.ISEG == seg && capture.IOFS == ofs) {
            // A capture made in a mode of other colours has another layout; putting it in this
            // mode would read past its block.
            const unsigned char* block = capture.block.get();
            int width = (block[0] | (block[1] << 8)) + 1, height = (block[2] | (block[3] << 8)) + 1;
            unsigned needed = gfx::ImageSize(0, 0, width - 1, height - 1);
            if (needed != 0 && needed <= capture.size) gfx::PutImage(x, y, block, op);
            return;
        }
    }
}

// One record: its record line read and range-checked as the record table gives it, then its
// continuation lines and its graphics operation.
void Handle(Replay& r, OrvaRecord record) {
    ViewerState& s = r.state;
    const orva::RecordLayout& layout = orva::LayoutOf(record);
    Numbers a;
    if (!ReadNumbers(r, layout.arguments, a)) return;
    switch (record) {
    case OrvaRecord::ARC:
        if (Finish(r)) gfx::Arc(a[0], a[1], a[2], a[3], a[4]);
        break;
    case OrvaRecord::BAR:
        if (Finish(r)) gfx::Bar(a[0], a[1], a[2], a[3]);
        break;
    case OrvaRecord::BAR3:
        if (Finish(r)) gfx::Bar3D(a[0], a[1], a[2], a[3], a[4], orva::BO(a.value[5]));
        break;
    case OrvaRecord::CIRC:
        if (Finish(r)) gfx::Circle(a[0], a[1], a[2]);
        break;
    case OrvaRecord::CLRD:
        if (Finish(r)) {
            s.ACTX = s.ACTY = 0;
            gfx::ClearDevice();
        }
        break;
    case OrvaRecord::CLRV:
        if (Finish(r)) gfx::ClearViewPort();
        break;
    case OrvaRecord::DPOL:
    case OrvaRecord::FPOL: {
        int count = ReadPolygon(r, record, a.value[0]);
        if (count < 0) break;
        if (record == OrvaRecord::DPOL)
            gfx::DrawPoly(count, r.POLYPOINTS);
        else
            gfx::FillPoly(count, r.POLYPOINTS);
        break;
    }
    case OrvaRecord::ELLI:
    case OrvaRecord::SECT:
        if (!Finish(r)) break;
        if (record == OrvaRecord::ELLI)
            gfx::Ellipse(a[0], a[1], a[2], a[3], a[4], a[5]);
        else
            gfx::Sector(a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
    case OrvaRecord::FELL:
        if (Finish(r)) gfx::FillEllipse(a[0], a[1], a[2], a[3]);
        break;
    case OrvaRecord::FLOD:
        if (Finish(r)) gfx::FloodFill(a[0], a[1], a[2]);
        break;
    case OrvaRecord::GETI:
        HandleGetImage(r, a);
        break;
    case OrvaRecord::GDEF:
        if (Finish(r)) gfx::GraphDefaults();
        break;
    case OrvaRecord::INIT:
        HandleInit(r, a);
        break;
    case OrvaRecord::LINE:
        if (Finish(r)) gfx::Line(a[0], a[1], a[2], a[3]);
        break;
    case OrvaRecord::LINT:
    case OrvaRecord::MOVT:
        if (!Finish(r)) break;
        s.ACTX = a[0];
        s.ACTY = a[1];
        if (record == OrvaRecord::LINT)
            gfx::LineTo(a[0], a[1]);
        else
            gfx::MoveTo(a[0], a[1]);
        break;
    case OrvaRecord::LINR:
    case OrvaRecord::MOVR:
        if (!Finish(r)) break;
        s.ACTX += a[0];
        s.ACTY += a[1];
        if (record == OrvaRecord::LINR)
            gfx::LineRel(a[0], a[1]);
        else
            gfx::MoveRel(a[0], a[1]);
        break;
    case OrvaRecord::TEXT:
    case OrvaRecord::TEXY: {
        // The text's length is the record line's last number.
        std::string text = orva::ReadTextArgument(r.reader, a.value[layout.arguments.count - 1]);
        if (!Finish(r)) break;
        if (record == OrvaRecord::TEXT)
            gfx::OutText(text.c_str());
        else
            gfx::OutTextXY(a[0], a[1], text.c_str());
        break;
    }
    case OrvaRecord::PIES:
        if (Finish(r)) gfx::PieSlice(a[0], a[1], a[2], a[3], a[4]);
        break;
    case OrvaRecord::PUTI:
        HandlePutImage(r, a);
        break;
    case OrvaRecord::PIXL:
        if (Finish(r)) gfx::PutPixel(a[0], a[1], a[2]);
        break;
    case OrvaRecord::RECT:
        if (Finish(r)) gfx::Rectangle(a[0], a[1], a[2], a[3]);
        break;
    case OrvaRecord::RCRM:
        if (Finish(r)) gfx::RestoreCrtMode();
        break;
    case OrvaRecord::SACP:
    case OrvaRecord::SVPA:
        if (!Finish(r)) break;
        if (record == OrvaRecord::SACP) {
            s.ACTIVEPAGE = a[0];
            gfx::SetActivePage(a[0]);
        } else {
            s.VISUALPAGE = a[0];
            gfx::SetVisualPage(a[0]);
        }
        break;
    case OrvaRecord::SAPA: {
        long size = a.value[0];
        if (size > MaxOrvaPalette) {
            Stop(r, ReplayStatus::OutOfRange,
                 "Number out of range" + AtLine(r) + ": " + std::to_string(size));
        }
        ArgumentList entry = orva::ContinuationArguments(layout.continuation);
        gfx::PaletteType palette{};
        palette.size = static_cast<int>(size);
        for (long i = 0; i < size && !r.stopped; ++i) {
            Continue(r);
            Numbers value;
            ReadNumbers(r, entry, value);
            palette.colors[i] = static_cast<signed char>(value.value[0]);
        }
        if (!Finish(r)) break;
        s.MAXCOLOR = size - 1;
        s.ACTPALETTE = palette;
        if (size > 0) gfx::SetAllPalette(palette);
        break;
    }
    case OrvaRecord::SASR:
        if (Finish(r)) gfx::SetAspectRatio(a[0], a[1]);
        break;
    case OrvaRecord::SBKC:
    case OrvaRecord::SCOL:
        if (!Finish(r)) break;
        if (record == OrvaRecord::SBKC) {
            s.ACTBKCOLOR = a[0];
            gfx::SetBkColor(a[0]);
        } else {
            s.ACTCOLOR = a[0];
            gfx::SetColor(a[0]);
        }
        break;
    case OrvaRecord::SGMO:
        if (Finish(r)) gfx::SetGraphMode(a[0]);
        break;
    case OrvaRecord::STLS: {
        if (!Finish(r)) break;
        unsigned pattern = static_cast<unsigned>(a.value[1]);
        s.ACTLINESETTINGS = {a[0], pattern, a[2]};
        gfx::SetLineStyle(a[0], pattern, a[2]);
        break;
    }
    case OrvaRecord::SPAL:
        if (!Finish(r)) break;
        s.ACTPALETTE.colors[a[0]] = static_cast<signed char>(a[1]);
        gfx::SetPalette(a[0], a[1]);
        break;
    case OrvaRecord::SRGB:
        if (!Finish(r)) break;
        s.ACTRGBPALETTE[a[0]][0] = a[1];
        s.ACTRGBPALETTE[a[0]][1] = a[2];
        s.ACTRGBPALETTE[a[0]][2] = a[3];
        gfx::SetRGBPalette(a[0], a[1], a[2], a[3]);
        break;
    case OrvaRecord::STJU:
        if (!Finish(r)) break;
        s.ACTTEXTSETTINGS.horiz = a[0];
        s.ACTTEXTSETTINGS.vert = a[1];
        gfx::SetTextJustify(a[0], a[1]);
        break;
    case OrvaRecord::STST:
        if (!Finish(r)) break;
        s.ACTTEXTSETTINGS.font = a[0];
        s.ACTTEXTSETTINGS.direction = a[1];
        s.ACTTEXTSETTINGS.charsize = a[2];
        s.CWIDTH = static_cast<double>(a.value[3]);
        s.CHEIGHT = static_cast<double>(a.value[4]);
        gfx::SetTextStyle(a[0], a[1], a[2]);
        break;
    case OrvaRecord::SUCS:
        if (!Finish(r)) break;
        // A divisor of 0 names no size: the record changes nothing.
        if (a[1] == 0 || a[3] == 0) break;
        s.CWIDTH = static_cast<double>(a[0]) / a[1];
        s.CHEIGHT = static_cast<double>(a[2]) / a[3];
        gfx::SetUserCharSize(a[0], a[1], a[2], a[3]);
        break;
    case OrvaRecord::STVP: {
        if (!Finish(r)) break;
        bool clip = orva::BO(a.value[4]);
        s.ACTVIEWPORT = {a[0], a[1], a[2], a[3], clip};
        gfx::SetViewPort(a[0], a[1], a[2], a[3], clip);
        break;
    }
    case OrvaRecord::SWMO:
        if (!Finish(r)) break;
        s.ACTWRITEMODE = a[0];
        gfx::SetWriteMode(a[0]);
        break;
    case OrvaRecord::SFST:
        if (!Finish(r)) break;
        s.ACTFILLSETTINGS = {a[0], a[1]};
        gfx::SetFillStyle(a[0], a[1]);
        break;
    case OrvaRecord::SFPA: {
        ArgumentList byte = orva::ContinuationArguments(layout.continuation);
        gfx::FillPatternType pattern{};
        for (int i = 0; i < orva::PatternLines && !r.stopped; ++i) {
            Continue(r);
            Numbers value;
            ReadNumbers(r, byte, value);
            pattern[i] = static_cast<unsigned char>(value.value[0]);
        }
        if (!Finish(r)) break;
        for (int i = 0; i < orva::PatternLines; ++i)
            s.USERFILLPATTERN[i] = pattern[i];
        s.ACTFILLSETTINGS.color = a[0];
        gfx::SetFillPattern(pattern, a[0]);
        break;
    }
    default:
        break; // Comment, Continuation, Unknown and End never reach a handler
    }
}

// Records that draw or change graphics state need graphics started by an INIT.
bool NeedsGraphics(OrvaRecord record) {
    return record != OrvaRecord::INIT;
}

} // namespace

void SetCaptureMemoryLimit(std::size_t bytes) {
    captureMemoryLimit = bytes;
}

ReplayResult ViewerReplay(const std::string& path, std::FILE* messages) {
    auto replay = std::make_unique<Replay>();
    Replay& r = *replay;
    r.messages = messages;
    if (Problem opened = orva::OpenOrvaReader(r.reader, path)) {
        r.result.status = ReplayStatus::OpenFailed;
        r.result.message = "cannot open the ORVA file " + path + ": " + opened.reason;
        return r.result;
    }
    for (OrvaRecord record;
         !r.stopped && (record = orva::NextRecord(r.reader, messages)) != OrvaRecord::End;) {
        if (NeedsGraphics(record) && !r.graphicsStarted) {
            Stop(r, ReplayStatus::NoGraphics,
                 "BGI Error: Graphics not initialized (use InitGraph)");
            break;
        }
        Handle(r, record);
    }
    if (!r.stopped && r.reader.failed)
        Stop(r, ReplayStatus::Unreadable, orva::ReadProblem(r.reader).reason);
    orva::CloseOrvaReader(r.reader);
    r.result.images = static_cast<int>(r.captures.size());
    return r.result;
}

bool FindMatchingMode(int maxX, int maxY, int maxColor, int& driver, int& mode) {
    // The graphics layer tells a mode's screen only once it is in it, so each candidate is
    // tried in turn; this happens only for a recorded driver this machine does not have.
    const int drivers[] = {gfx::VGA, gfx::HERCMONO, gfx::MCGA, gfx::SVGA256DRIVER,
                           gfx::SVGA16DRIVER};
    constexpr int MaxModeTried = 9;
    for (int candidate : drivers) {
        for (int m = 0; m <= MaxModeTried; ++m) {
            int d = candidate, chosen = m;
            gfx::InitGraph(d, chosen, "");
            if (gfx::GraphResult() != gfx::grOk) continue;
            bool same =
                gfx::GetMaxX() == maxX && gfx::GetMaxY() == maxY && gfx::GetMaxColor() == maxColor;
            gfx::CloseGraph();
            if (same) {
                driver = d;
                mode = chosen;
                return true;
            }
        }
    }
    return false;
}

} // namespace viewer
