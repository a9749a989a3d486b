// The viewer's replay: one handler per ORVA record, each reading its arguments, checking their
// ranges and calling the graphics operation the record stands for.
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

using orva::MAXBITMAP;
using orva::MaxOrvaPalette;
using orva::MaxOrvaText;
using orva::MAXPOLY;
using orva::OrvaRecord;

std::size_t captureMemoryLimit = DefaultCaptureMemory;

// What a recorded argument may hold; a number outside its range stops the replay.
enum class Kind {
    Signed,     // coordinates, offsets, modes, driver numbers
    Unsigned,   // colours, angles, radii, styles, counts, identification numbers
    Palette,    // palette colour values
    ColorNum,   // palette entry numbers
    Byte,       // fill pattern bytes
    Boolean,    // coded booleans: any 16-bit value
    TextLength, // TXTLEN and PATHLEN
};

bool InRange(Kind kind, long value) {
    switch (kind) {
    case Kind::Signed:
        return value >= -32768 && value <= 32767;
    case Kind::Unsigned:
        return value >= 0 && value <= 65535;
    case Kind::Palette:
        return value >= -128 && value <= 127;
    case Kind::ColorNum:
        return value >= 0 && value <= gfx::MAXCOLORS;
    case Kind::Byte:
        return value >= 0 && value <= 255;
    case Kind::Boolean:
        return value >= -32768 && value <= 65535;
    case Kind::TextLength:
        return value >= 0 && value <= MaxOrvaText;
    }
    return false;
}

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

// Reads one argument of the given kind; 0 once the replay has stopped.
long Arg(Replay& r, Kind kind) {
    if (r.stopped) return 0;
    long value = 0;
    if (!orva::ReadInteger(r.reader, value)) {
        Stop(r, ReplayStatus::Unreadable, orva::ReadErrorMessage(r.reader));
        return 0;
    }
    if (!InRange(kind, value)) {
        Stop(r, ReplayStatus::OutOfRange,
             "Number out of range" + AtLine(r) + ": " + std::to_string(value));
        return 0;
    }
    return value;
}

int ArgI(Replay& r, Kind kind) {
    return static_cast<int>(Arg(r, kind));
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

// Reads a polygon's points into POLYPOINTS; returns the count, -1 when the replay stopped.
int ReadPolygon(Replay& r) {
    long count = Arg(r, Kind::Unsigned);
    if (!r.stopped && count > MAXPOLY) {
        Stop(r, ReplayStatus::TooManyPoints,
             "Polygon of " + std::to_string(count) + " points" + AtLine(r) + " (at most " +
                 std::to_string(MAXPOLY) + ")");
    }
    for (long i = 0; i < count && !r.stopped; ++i) {
        Continue(r);
        r.POLYPOINTS[2 * i] = ArgI(r, Kind::Signed);
        r.POLYPOINTS[2 * i + 1] = ArgI(r, Kind::Signed);
    }
    return Finish(r) ? static_cast<int>(count) : -1;
}

void HandleInit(Replay& r) {
    ViewerState& s = r.state;
    s.MAXX = Arg(r, Kind::Signed);
    s.MAXY = Arg(r, Kind::Signed);
    s.MAXCOLOR = Arg(r, Kind::Unsigned);
    Continue(r);
    s.GD = Arg(r, Kind::Signed);
    s.GM = Arg(r, Kind::Signed);
    long pathLength = Arg(r, Kind::TextLength);
    if (r.stopped) return;
    s.DRIVERPATH = orva::ReadTextArgument(r.reader, pathLength);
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

void HandleGetImage(Replay& r) {
    int x1 = ArgI(r, Kind::Signed), y1 = ArgI(r, Kind::Signed);
    int x2 = ArgI(r, Kind::Signed), y2 = ArgI(r, Kind::Signed);
    long seg = Arg(r, Kind::Unsigned), ofs = Arg(r, Kind::Unsigned);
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

void HandlePutImage(Replay& r) {
    int x = ArgI(r, Kind::Signed), y = ArgI(r, Kind::Signed);
    long seg = Arg(r, Kind::Unsigned), ofs = Arg(r, Kind::Unsigned);
    int op = ArgI(r, Kind::Unsigned);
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

// Records that only change state or draw, one case each.
void Handle(Replay& r, OrvaRecord record) {
    ViewerState& s = r.state;
    using K = Kind;
    switch (record) {
    case OrvaRecord::ARC: {
        int x = ArgI(r, K::Signed), y = ArgI(r, K::Signed);
        int a0 = ArgI(r, K::Unsigned), a1 = ArgI(r, K::Unsigned), rad = ArgI(r, K::Unsigned);
        if (Finish(r)) gfx::Arc(x, y, a0, a1, rad);
        break;
    }
    case OrvaRecord::BAR: {
        int x1 = ArgI(r, K::Signed), y1 = ArgI(r, K::Signed);
        int x2 = ArgI(r, K::Signed), y2 = ArgI(r, K::Signed);
        if (Finish(r)) gfx::Bar(x1, y1, x2, y2);
        break;
    }
    case OrvaRecord::BAR3: {
        int x1 = ArgI(r, K::Signed), y1 = ArgI(r, K::Signed);
        int x2 = ArgI(r, K::Signed), y2 = ArgI(r, K::Signed);
        int depth = ArgI(r, K::Unsigned);
        bool top = orva::BO(Arg(r, K::Boolean));
        if (Finish(r)) gfx::Bar3D(x1, y1, x2, y2, depth, top);
        break;
    }
    case OrvaRecord::CIRC: {
        int x = ArgI(r, K::Signed), y = ArgI(r, K::Signed), rad = ArgI(r, K::Unsigned);
        if (Finish(r)) gfx::Circle(x, y, rad);
        break;
    }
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
        int count = ReadPolygon(r);
        if (count < 0) break;
        if (record == OrvaRecord::DPOL)
            gfx::DrawPoly(count, r.POLYPOINTS);
        else
            gfx::FillPoly(count, r.POLYPOINTS);
        break;
    }
    case OrvaRecord::ELLI:
    case OrvaRecord::SECT: {
        int x = ArgI(r, K::Signed), y = ArgI(r, K::Signed);
        int a0 = ArgI(r, K::Unsigned), a1 = ArgI(r, K::Unsigned);
        int xr = ArgI(r, K::Unsigned), yr = ArgI(r, K::Unsigned);
        if (!Finish(r)) break;
        if (record == OrvaRecord::ELLI)
            gfx::Ellipse(x, y, a0, a1, xr, yr);
        else
            gfx::Sector(x, y, a0, a1, xr, yr);
        break;
    }
    case OrvaRecord::FELL: {
        int x = ArgI(r, K::Signed), y = ArgI(r, K::Signed);
        int xr = ArgI(r, K::Unsigned), yr = ArgI(r, K::Unsigned);
        if (Finish(r)) gfx::FillEllipse(x, y, xr, yr);
        break;
    }
    case OrvaRecord::FLOD: {
        int x = ArgI(r, K::Signed), y = ArgI(r, K::Signed), border = ArgI(r, K::Unsigned);
        if (Finish(r)) gfx::FloodFill(x, y, border);
        break;
    }
    case OrvaRecord::GETI:
        HandleGetImage(r);
        break;
    case OrvaRecord::GDEF:
        if (Finish(r)) gfx::GraphDefaults();
        break;
    case OrvaRecord::INIT:
        HandleInit(r);
        break;
    case OrvaRecord::LINE: {
        int x1 = ArgI(r, K::Signed), y1 = ArgI(r, K::Signed);
        int x2 = ArgI(r, K::Signed), y2 = ArgI(r, K::Signed);
        if (Finish(r)) gfx::Line(x1, y1, x2, y2);
        break;
    }
    case OrvaRecord::LINT:
    case OrvaRecord::MOVT: {
        int x = ArgI(r, K::Signed), y = ArgI(r, K::Signed);
        if (!Finish(r)) break;
        s.ACTX = x;
        s.ACTY = y;
        if (record == OrvaRecord::LINT)
            gfx::LineTo(x, y);
        else
            gfx::MoveTo(x, y);
        break;
    }
    case OrvaRecord::LINR:
    case OrvaRecord::MOVR: {
        int dx = ArgI(r, K::Signed), dy = ArgI(r, K::Signed);
        if (!Finish(r)) break;
        s.ACTX += dx;
        s.ACTY += dy;
        if (record == OrvaRecord::LINR)
            gfx::LineRel(dx, dy);
        else
            gfx::MoveRel(dx, dy);
        break;
    }
    case OrvaRecord::TEXT: {
        long length = Arg(r, K::TextLength);
        if (r.stopped) break;
        std::string text = orva::ReadTextArgument(r.reader, length);
        if (Finish(r)) gfx::OutText(text.c_str());
        break;
    }
    case OrvaRecord::TEXY: {
        int x = ArgI(r, K::Signed), y = ArgI(r, K::Signed);
        long length = Arg(r, K::TextLength);
        if (r.stopped) break;
        std::string text = orva::ReadTextArgument(r.reader, length);
        if (Finish(r)) gfx::OutTextXY(x, y, text.c_str());
        break;
    }
    case OrvaRecord::PIES: {
        int x = ArgI(r, K::Signed), y = ArgI(r, K::Signed);
        int a0 = ArgI(r, K::Unsigned), a1 = ArgI(r, K::Unsigned), rad = ArgI(r, K::Unsigned);
        if (Finish(r)) gfx::PieSlice(x, y, a0, a1, rad);
        break;
    }
    case OrvaRecord::PUTI:
        HandlePutImage(r);
        break;
    case OrvaRecord::PIXL: {
        int x = ArgI(r, K::Signed), y = ArgI(r, K::Signed), color = ArgI(r, K::Unsigned);
        if (Finish(r)) gfx::PutPixel(x, y, color);
        break;
    }
    case OrvaRecord::RECT: {
        int x1 = ArgI(r, K::Signed), y1 = ArgI(r, K::Signed);
        int x2 = ArgI(r, K::Signed), y2 = ArgI(r, K::Signed);
        if (Finish(r)) gfx::Rectangle(x1, y1, x2, y2);
        break;
    }
    case OrvaRecord::RCRM:
        if (Finish(r)) gfx::RestoreCrtMode();
        break;
    case OrvaRecord::SACP:
    case OrvaRecord::SVPA: {
        int page = ArgI(r, K::Unsigned);
        if (!Finish(r)) break;
        if (record == OrvaRecord::SACP) {
            s.ACTIVEPAGE = page;
            gfx::SetActivePage(page);
        } else {
            s.VISUALPAGE = page;
            gfx::SetVisualPage(page);
        }
        break;
    }
    case OrvaRecord::SAPA: {
        long size = Arg(r, K::Unsigned);
        if (!r.stopped && size > MaxOrvaPalette) {
            Stop(r, ReplayStatus::OutOfRange,
                 "Number out of range" + AtLine(r) + ": " + std::to_string(size));
        }
        gfx::PaletteType palette{};
        palette.size = static_cast<int>(size);
        for (long entry = 0; entry < size && !r.stopped; ++entry) {
            Continue(r);
            palette.colors[entry] = static_cast<signed char>(Arg(r, K::Palette));
        }
        if (!Finish(r)) break;
        s.MAXCOLOR = size - 1;
        s.ACTPALETTE = palette;
        if (size > 0) gfx::SetAllPalette(palette);
        break;
    }
    case OrvaRecord::SASR: {
        int xasp = ArgI(r, K::Unsigned), yasp = ArgI(r, K::Unsigned);
        if (Finish(r)) gfx::SetAspectRatio(xasp, yasp);
        break;
    }
    case OrvaRecord::SBKC:
    case OrvaRecord::SCOL: {
        int color = ArgI(r, K::Unsigned);
        if (!Finish(r)) break;
        if (record == OrvaRecord::SBKC) {
            s.ACTBKCOLOR = color;
            gfx::SetBkColor(color);
        } else {
            s.ACTCOLOR = color;
            gfx::SetColor(color);
        }
        break;
    }
    case OrvaRecord::SGMO: {
        int mode = ArgI(r, K::Signed);
        if (Finish(r)) gfx::SetGraphMode(mode);
        break;
    }
    case OrvaRecord::STLS: {
        int style = ArgI(r, K::Unsigned);
        unsigned pattern = static_cast<unsigned>(Arg(r, K::Unsigned));
        int thickness = ArgI(r, K::Unsigned);
        if (!Finish(r)) break;
        s.ACTLINESETTINGS = {style, pattern, thickness};
        gfx::SetLineStyle(style, pattern, thickness);
        break;
    }
    case OrvaRecord::SPAL: {
        int entry = ArgI(r, K::ColorNum), value = ArgI(r, K::Palette);
        if (!Finish(r)) break;
        s.ACTPALETTE.colors[entry] = static_cast<signed char>(value);
        gfx::SetPalette(entry, value);
        break;
    }
    case OrvaRecord::SRGB: {
        int entry = ArgI(r, K::ColorNum);
        int red = ArgI(r, K::Unsigned), green = ArgI(r, K::Unsigned), blue = ArgI(r, K::Unsigned);
        if (!Finish(r)) break;
        s.ACTRGBPALETTE[entry][0] = red;
        s.ACTRGBPALETTE[entry][1] = green;
        s.ACTRGBPALETTE[entry][2] = blue;
        gfx::SetRGBPalette(entry, red, green, blue);
        break;
    }
    case OrvaRecord::STJU: {
        int horizontal = ArgI(r, K::Unsigned), vertical = ArgI(r, K::Unsigned);
        if (!Finish(r)) break;
        s.ACTTEXTSETTINGS.horiz = horizontal;
        s.ACTTEXTSETTINGS.vert = vertical;
        gfx::SetTextJustify(horizontal, vertical);
        break;
    }
    case OrvaRecord::STST: {
        int font = ArgI(r, K::Unsigned), direction = ArgI(r, K::Unsigned);
        int size = ArgI(r, K::Unsigned);
        long width = Arg(r, K::Unsigned), height = Arg(r, K::Unsigned);
        if (!Finish(r)) break;
        s.ACTTEXTSETTINGS.font = font;
        s.ACTTEXTSETTINGS.direction = direction;
        s.ACTTEXTSETTINGS.charsize = size;
        s.CWIDTH = static_cast<double>(width);
        s.CHEIGHT = static_cast<double>(height);
        gfx::SetTextStyle(font, direction, size);
        break;
    }
    case OrvaRecord::SUCS: {
        int multx = ArgI(r, K::Unsigned), divx = ArgI(r, K::Unsigned);
        int multy = ArgI(r, K::Unsigned), divy = ArgI(r, K::Unsigned);
        if (!Finish(r)) break;
        // A divisor of 0 names no size: the record changes nothing.
        if (divx == 0 || divy == 0) break;
        s.CWIDTH = static_cast<double>(multx) / divx;
        s.CHEIGHT = static_cast<double>(multy) / divy;
        gfx::SetUserCharSize(multx, divx, multy, divy);
        break;
    }
    case OrvaRecord::STVP: {
        int x1 = ArgI(r, K::Signed), y1 = ArgI(r, K::Signed);
        int x2 = ArgI(r, K::Signed), y2 = ArgI(r, K::Signed);
        bool clip = orva::BO(Arg(r, K::Boolean));
        if (!Finish(r)) break;
        s.ACTVIEWPORT = {x1, y1, x2, y2, clip};
        gfx::SetViewPort(x1, y1, x2, y2, clip);
        break;
    }
    case OrvaRecord::SWMO: {
        int mode = ArgI(r, K::Signed);
        if (!Finish(r)) break;
        s.ACTWRITEMODE = mode;
        gfx::SetWriteMode(mode);
        break;
    }
    case OrvaRecord::SFST: {
        int pattern = ArgI(r, K::Unsigned), color = ArgI(r, K::Unsigned);
        if (!Finish(r)) break;
        s.ACTFILLSETTINGS = {pattern, color};
        gfx::SetFillStyle(pattern, color);
        break;
    }
    case OrvaRecord::SFPA: {
        int color = ArgI(r, K::Unsigned);
        gfx::FillPatternType pattern{};
        for (int byte = 0; byte < 8 && !r.stopped; ++byte) {
            Continue(r);
            pattern[byte] = static_cast<unsigned char>(Arg(r, K::Byte));
        }
        if (!Finish(r)) break;
        for (int byte = 0; byte < 8; ++byte)
            s.USERFILLPATTERN[byte] = pattern[byte];
        s.ACTFILLSETTINGS.color = color;
        gfx::SetFillPattern(pattern, color);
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
    if (!orva::OpenOrvaReader(r.reader, path)) {
        r.result.status = ReplayStatus::OpenFailed;
        r.result.message = "cannot open the ORVA file " + path + ": " + std::strerror(errno);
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
        Stop(r, ReplayStatus::Unreadable, orva::ReadErrorMessage(r.reader));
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
