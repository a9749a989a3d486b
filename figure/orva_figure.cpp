// ORVA metafiles as figures. The records are read as the record table (metafile/orva_records.h)
// lays them out and turned into a list of shapes, each with the colour number it was drawn in;
// the colours are resolved once the whole file is read (as the screen shows every pixel in the
// palette of the end), and the list is then drawn with cairo. Geometry follows the screen's
// pixels: a line from pixel a to pixel b covers both, a bar from x1 to x2 covers x2 too.
#include "figure/orva_figure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "figure/figure_limits.h"
#include "figure/text.h"
#include "metafile/orva_reader.h"
#include "metafile/orva_records.h"
#include "platform/file_reading.h"
#include "platform/graphics_constants.h"
#include "platform/standard_styles.h"

namespace figure {

namespace {

using orva::ArgumentKind;
using orva::ArgumentList;
using orva::OrvaRecord;

constexpr double Pi = 3.14159265358979323846;
// The bitmap font's capitals fill 7 of the cell's 8 rows; its baseline is below row 7.
constexpr double CapRows = 7.0 / 8.0;

struct Rect {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // absolute pixels, inclusive
};

struct PathDeleter {
    void operator()(cairo_path_t* path) const { cairo_path_destroy(path); }
};
using PathPointer = std::unique_ptr<cairo_path_t, PathDeleter>;

// One thing drawn, in screen pixels.
struct Shape {
    enum class Kind { Fill, Stroke, Text } kind = Kind::Fill;
    int colour = 0;         // colour number at drawing time
    bool exclusive = false; // drawn in XORPUT
    int page = 0;
    Rect clip;
    PathPointer path; // Fill and Stroke
    // Fill: the pattern (bit set: colour; clear: colour 0); all set is a solid fill.
    std::array<unsigned char, 8> pattern{};
    bool coversScreen = false; // a solid fill of the whole screen
    // Stroke.
    double width = 1;
    std::vector<double> dashes;
    // Text: the characters, each in a cell of cellW x cellH from the box's corner (x, y).
    std::string text;
    int font = gfx::DEFAULTFONT;
    bool vertical = false;
    int horizontal = gfx::LEFTTEXT;
    double x = 0, y = 0, cellW = 8, cellH = 8;
};

struct Colours {
    int count = 16; // 2, 16 or 256
    int palette[16] = {};
    gfx::Rgb6 hardware[64] = {};
    gfx::Rgb6 rgb256[256] = {};
};

struct ViewPort {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool clip = false;
};

// What the records have set.
struct Settings {
    ViewPort view;
    double cpx = 0, cpy = 0; // relative to the viewport
    int colour = 0;
    int lineStyle = gfx::SOLIDLN;
    unsigned linePattern = 0xFFFF;
    int thickness = gfx::NORMWIDTH;
    int fillStyle = gfx::SOLIDFILL;
    int fillColour = 0;
    std::array<unsigned char, 8> userPattern{};
    int font = gfx::DEFAULTFONT, direction = gfx::HORIZDIR;
    int horizontal = gfx::LEFTTEXT, vertical = gfx::TOPTEXT;
    double cellW = 8, cellH = 8;
    int writeMode = gfx::COPYPUT;
    double xasp = 10000, yasp = 10000;
    int activePage = 0, visualPage = 0;
};

struct Conversion {
    orva::OrvaReader reader;
    bool started = false; // an INIT was read
    double maxX = 0, maxY = 0;
    int maxColour = 15;
    Colours colours;
    Settings s;
    std::vector<Shape> shapes;
    std::map<std::string, int> notes; // note -> records it stands for
    cairo_t* builder = nullptr;       // builds the paths, in screen pixels
    Problem problem;
};

// ---- Reading -----------------------------------------------------------------------------

struct Numbers {
    double value[orva::MaxArguments] = {};
    double operator[](int i) const { return value[i]; }
    int Int(int i) const {
        return static_cast<int>(std::clamp(value[i], -2147483648.0, 2147483647.0));
    }
};

// The numbers of one line as the record table gives them: positions and measures as real
// numbers, the rest as integers. False once a number could not be read.
bool Read(Conversion& c, const ArgumentList& kinds, Numbers& numbers) {
    for (int i = 0; i < kinds.count; ++i) {
        if (orva::IsGeometric(kinds.kinds[i])) {
            if (!orva::ReadNumber(c.reader, numbers.value[i])) return false;
        } else {
            long v = 0;
            if (!orva::ReadInteger(c.reader, v)) return false;
            numbers.value[i] = static_cast<double>(v);
        }
    }
    return true;
}

void Note(Conversion& c, const std::string& text) {
    ++c.notes[text];
}

// ---- State -------------------------------------------------------------------------------

void ResetColours(Conversion& c) {
    Colours& k = c.colours;
    for (int i = 0; i < 16; ++i)
        k.palette[i] = gfx::DefaultEgaPalette[i];
    if (k.count == 2) {
        k.palette[0] = 0;
        k.palette[1] = 63;
    }
    for (int i = 0; i < 64; ++i)
        k.hardware[i] = gfx::EgaRgb(i);
    for (int i = 0; i < 256; ++i)
        k.rgb256[i] = gfx::Default256(i);
}

// The settings a mode starts with (InitGraph, SetGraphMode, GraphDefaults). A screen that is
// not 4:3 has pixels that are not square on its monitor: circles take that aspect ratio.
void DefaultSettings(Conversion& c) {
    Settings s;
    s.view = {0, 0, c.maxX, c.maxY, false};
    s.colour = c.maxColour;
    s.fillColour = c.maxColour;
    const double square = (c.maxX + 1) * 3.0 / 4.0;
    s.xasp = std::min(10000.0, std::round((c.maxY + 1) / square * 10000));
    s.activePage = c.s.activePage;
    s.visualPage = c.s.visualPage;
    c.s = s;
}

int MaskColour(const Conversion& c, double number) {
    long n = static_cast<long>(number);
    return static_cast<int>(n & c.maxColour);
}

Rect ClipRect(const Conversion& c) {
    const ViewPort& v = c.s.view;
    Rect screen{0, 0, c.maxX, c.maxY};
    if (!v.clip) return screen;
    return {std::max(v.x1, 0.0), std::max(v.y1, 0.0), std::min(v.x2, c.maxX),
            std::min(v.y2, c.maxY)};
}

Shape& NewShape(Conversion& c, Shape::Kind kind, int colour) {
    Shape shape;
    shape.kind = kind;
    shape.colour = colour;
    shape.exclusive = c.s.writeMode == gfx::XORPUT && kind == Shape::Kind::Stroke;
    shape.page = c.s.activePage;
    shape.clip = ClipRect(c);
    c.shapes.push_back(std::move(shape));
    return c.shapes.back();
}

PathPointer TakePath(Conversion& c) {
    PathPointer path(cairo_copy_path(c.builder));
    cairo_new_path(c.builder);
    return path;
}

// Absolute pixel of a viewport-relative coordinate.
double AbsX(const Conversion& c, double x) {
    return x + c.s.view.x1;
}
double AbsY(const Conversion& c, double y) {
    return y + c.s.view.y1;
}

// ---- Shapes ------------------------------------------------------------------------------

// The dash lengths of a 16-bit line pattern (bit 15 first), starting with a drawn run; empty
// for a solid line. A pattern without set bits draws nothing: false.
bool Dashes(unsigned pattern, std::vector<double>& dashes, double& offset) {
    dashes.clear();
    offset = 0;
    pattern &= 0xFFFF;
    if (pattern == 0) return false;
    if (pattern == 0xFFFF) return true;
    // Turn the pattern so that it starts with a set bit after a clear one; the offset puts the
    // start back where it was.
    int turn = 0;
    while (!(((pattern >> 15) & 1) && !(pattern & 1))) {
        pattern = ((pattern << 1) | (pattern >> 15)) & 0xFFFF;
        ++turn;
    }
    int run = 0;
    bool on = true;
    for (int bit = 15; bit >= 0; --bit) {
        bool set = (pattern >> bit) & 1;
        if (set != on) {
            dashes.push_back(run);
            run = 0;
            on = set;
        }
        ++run;
    }
    dashes.push_back(run);
    offset = (16 - turn) % 16;
    return true;
}

// A line from pixel (x1, y1) to pixel (x2, y2), both absolute, in the current colour and style.
void StrokeLine(Conversion& c, double x1, double y1, double x2, double y2) {
    const double width = c.s.thickness == gfx::THICKWIDTH ? 3 : 1;
    std::vector<double> dashes;
    double offset = 0;
    unsigned pattern =
        c.s.lineStyle == gfx::USERBITLN ? c.s.linePattern : gfx::LinePatterns[c.s.lineStyle & 3];
    if (!Dashes(pattern, dashes, offset)) return;
    // Through the pixels' centres, half a pixel beyond each end, so both end pixels are covered.
    double dx = x2 - x1, dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    if (length == 0) {
        dx = 1;
        dy = 0;
    } else {
        dx /= length;
        dy /= length;
    }
    cairo_move_to(c.builder, x1 + 0.5 - dx / 2, y1 + 0.5 - dy / 2);
    cairo_line_to(c.builder, x2 + 0.5 + dx / 2, y2 + 0.5 + dy / 2);
    Shape& shape = NewShape(c, Shape::Kind::Stroke, c.s.colour);
    shape.path = TakePath(c);
    shape.width = width;
    shape.dashes = dashes;
    if (!dashes.empty()) shape.dashes.insert(shape.dashes.begin(), offset);
}

void StrokeRelative(Conversion& c, double x1, double y1, double x2, double y2) {
    StrokeLine(c, AbsX(c, x1), AbsY(c, y1), AbsX(c, x2), AbsY(c, y2));
}

std::array<unsigned char, 8> CurrentPattern(const Conversion& c) {
    std::array<unsigned char, 8> pattern{};
    const int style = c.s.fillStyle;
    for (int i = 0; i < 8; ++i)
        pattern[i] = style == gfx::USERFILL ? c.s.userPattern[i]
                                            : gfx::FillPatterns[std::clamp(style, 0, 11)][i];
    return pattern;
}

bool Solid(const std::array<unsigned char, 8>& pattern) {
    return std::all_of(pattern.begin(), pattern.end(), [](unsigned char b) { return b == 0xFF; });
}

// The path built so far, filled with the current fill (or solid in `colour`).
void FillBuilt(Conversion& c, bool withFill = true, int colour = 0) {
    Shape& shape = NewShape(c, Shape::Kind::Fill, withFill ? c.s.fillColour : colour);
    shape.path = TakePath(c);
    if (withFill) {
        shape.pattern = CurrentPattern(c);
    } else {
        shape.pattern.fill(0xFF);
    }
}

// A filled rectangle of absolute pixels x1..x2, y1..y2 (either order).
void FillPixels(Conversion& c, double x1, double y1, double x2, double y2, bool withFill,
                int colour = 0) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    cairo_rectangle(c.builder, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
    FillBuilt(c, withFill, colour);
    Shape& shape = c.shapes.back();
    const Rect& k = shape.clip;
    shape.coversScreen = Solid(shape.pattern) && std::max(x1, k.x1) <= 0 &&
                         std::max(y1, k.y1) <= 0 && std::min(x2, k.x2) >= c.maxX &&
                         std::min(y2, k.y2) >= c.maxY;
}

void StrokeBox(Conversion& c, double x1, double y1, double x2, double y2) {
    StrokeLine(c, x1, y1, x2, y1);
    StrokeLine(c, x2, y1, x2, y2);
    StrokeLine(c, x2, y2, x1, y2);
    StrokeLine(c, x1, y2, x1, y1);
}

// An elliptic arc (or a whole ellipse, or a pie slice) around the absolute pixel (x, y), angles
// in degrees counter-clockwise from 3 o'clock.
void EllipsePath(Conversion& c, double x, double y, double start, double end, double rx, double ry,
                 bool slice) {
    if (end < start) end += 360;
    const double cx = x + 0.5, cy = y + 0.5;
    if (slice) cairo_move_to(c.builder, cx, cy);
    cairo_save(c.builder);
    cairo_translate(c.builder, cx, cy);
    cairo_scale(c.builder, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_arc_negative(c.builder, 0, 0, 1, -start * Pi / 180, -end * Pi / 180);
    cairo_restore(c.builder);
    if (slice) cairo_close_path(c.builder);
}

void StrokeEllipse(Conversion& c, double x, double y, double start, double end, double rx,
                   double ry) {
    EllipsePath(c, AbsX(c, x), AbsY(c, y), start, end, rx, ry, false);
    Shape& shape = NewShape(c, Shape::Kind::Stroke, c.s.colour);
    shape.path = TakePath(c);
    shape.width = c.s.thickness == gfx::THICKWIDTH ? 3 : 1;
}

// A filled sector with its outline in the current colour.
void Sector(Conversion& c, double x, double y, double start, double end, double rx, double ry) {
    const bool whole = std::fabs(end - start) >= 360;
    EllipsePath(c, AbsX(c, x), AbsY(c, y), start, end, rx, ry, !whole);
    PathPointer outline(cairo_copy_path(c.builder));
    FillBuilt(c);
    cairo_append_path(c.builder, outline.get());
    Shape& shape = NewShape(c, Shape::Kind::Stroke, c.s.colour);
    shape.path = TakePath(c);
    shape.width = c.s.thickness == gfx::THICKWIDTH ? 3 : 1;
}

double AspectRadius(const Conversion& c, double r) {
    return r * c.s.xasp / std::max(c.s.yasp, 1.0);
}

// A polygon of absolute points through their pixels' centres: filled with the current fill and
// outlined, or (open) only its line.
void Polygon(Conversion& c, const std::vector<std::pair<double, double>>& points, bool filled) {
    if (points.empty()) return;
    if (filled) {
        cairo_move_to(c.builder, points[0].first + 0.5, points[0].second + 0.5);
        for (std::size_t i = 1; i < points.size(); ++i)
            cairo_line_to(c.builder, points[i].first + 0.5, points[i].second + 0.5);
        cairo_close_path(c.builder);
        FillBuilt(c);
    }
    if (points.size() == 1)
        StrokeLine(c, points[0].first, points[0].second, points[0].first, points[0].second);
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        StrokeLine(c, points[i].first, points[i].second, points[i + 1].first, points[i + 1].second);
    if (filled && points.size() > 2)
        StrokeLine(c, points.back().first, points.back().second, points[0].first, points[0].second);
}

void Text(Conversion& c, double x, double y, const std::string& text) {
    const bool vertical = c.s.direction == gfx::VERTDIR;
    const double length = static_cast<double>(text.size()) * c.s.cellW;
    const double boxW = vertical ? c.s.cellH : length, boxH = vertical ? length : c.s.cellH;
    double x0 = AbsX(c, x), y0 = AbsY(c, y);
    if (c.s.horizontal == gfx::CENTERTEXT) x0 -= std::floor(boxW / 2);
    if (c.s.horizontal == gfx::RIGHTTEXT) x0 -= boxW;
    if (c.s.vertical == gfx::CENTERTEXT) y0 -= std::floor(boxH / 2);
    if (c.s.vertical == gfx::BOTTOMTEXT) y0 -= boxH;
    Shape& shape = NewShape(c, Shape::Kind::Text, c.s.colour);
    shape.text = text;
    shape.font = c.s.font;
    shape.vertical = vertical;
    shape.horizontal = c.s.horizontal;
    shape.x = x0;
    shape.y = y0;
    shape.cellW = c.s.cellW;
    shape.cellH = c.s.cellH;
}

// ---- Records -----------------------------------------------------------------------------

void ReadPoints(Conversion& c, OrvaRecord record, double count,
                std::vector<std::pair<double, double>>& points) {
    const ArgumentList point = orva::ContinuationArguments(orva::LayoutOf(record).continuation);
    // Points beyond the format's limit are read and dropped; a count beyond the end of the file
    // ends with the file.
    for (long i = 0; i < static_cast<long>(count) && !orva::AtEnd(c.reader); ++i) {
        orva::ReadContinuation(c.reader);
        Numbers xy;
        if (!Read(c, point, xy)) return;
        if (i < orva::MAXPOLY) points.emplace_back(AbsX(c, xy[0]), AbsY(c, xy[1]));
    }
    if (count > orva::MAXPOLY)
        Note(c, "polygons of more than " + std::to_string(orva::MAXPOLY) +
                    " points are drawn with their first " + std::to_string(orva::MAXPOLY));
}

void HandleInit(Conversion& c, const Numbers& a) {
    orva::ReadContinuation(c.reader);
    Numbers driver;
    if (!Read(c, orva::ContinuationArguments(orva::Continuation::Driver), driver)) return;
    orva::ReadTextArgument(c.reader, static_cast<long>(driver[2]));
    orva::EndRecord(c.reader);
    const bool first = !c.started;
    if (first) {
        if (!(a[0] >= 1 && a[1] >= 1 && a[0] < MaxScreenSide && a[1] < MaxScreenSide)) {
            c.problem = Fail(ProblemCode::Invalid,
                             "line " + std::to_string(c.reader.LCOUNT - 3) +
                                 ": the INIT record names no screen a figure can show");
            return;
        }
        c.maxX = std::floor(a[0]);
        c.maxY = std::floor(a[1]);
    }
    c.started = true;
    const long colours = static_cast<long>(a[2]);
    c.maxColour = colours >= 255 ? 255 : colours <= 1 ? 1 : 15;
    c.colours.count = c.maxColour + 1;
    ResetColours(c);
    c.s.activePage = c.s.visualPage = 0;
    DefaultSettings(c);
    // A new mode starts on a cleared screen.
    FillPixels(c, 0, 0, c.maxX, c.maxY, false, 0);
}

void HandlePalette(Conversion& c, OrvaRecord record, const Numbers& a) {
    Colours& k = c.colours;
    const bool wide = k.count == 256;
    switch (record) {
    case OrvaRecord::SAPA: {
        const ArgumentList entry = orva::ContinuationArguments(orva::Continuation::Palette);
        const long size = static_cast<long>(a[0]);
        for (long i = 0; i < size && !orva::AtEnd(c.reader); ++i) {
            orva::ReadContinuation(c.reader);
            Numbers value;
            if (!Read(c, entry, value)) return;
            const int hardware = value.Int(0);
            // A negative entry leaves the colour as it is.
            if (i < 16 && i < std::min(k.count, 16) && hardware >= 0) {
                k.palette[i] = hardware & 63;
                if (wide) k.rgb256[i] = gfx::EgaRgb(hardware & 63);
            }
        }
        orva::EndRecord(c.reader);
        break;
    }
    case OrvaRecord::SPAL: {
        orva::EndRecord(c.reader);
        const int entry = a.Int(0), hardware = a.Int(1);
        if (hardware < 0 || entry < 0 || entry >= (wide ? 256 : std::min(k.count, 16))) break;
        if (wide) k.rgb256[entry] = gfx::EgaRgb(hardware & 63);
        if (entry < 16) k.palette[entry] = hardware & 63;
        break;
    }
    case OrvaRecord::SRGB: {
        orva::EndRecord(c.reader);
        const int entry = a.Int(0);
        gfx::Rgb6 rgb{static_cast<std::uint8_t>(a.Int(1) & 63),
                      static_cast<std::uint8_t>(a.Int(2) & 63),
                      static_cast<std::uint8_t>(a.Int(3) & 63)};
        if (wide)
            k.rgb256[entry & 255] = rgb;
        else
            k.hardware[entry & 63] = rgb;
        break;
    }
    case OrvaRecord::SBKC: {
        orva::EndRecord(c.reader);
        const int colour = a.Int(0);
        if (colour < 0 || colour > c.maxColour || (!wide && colour > 15)) break;
        if (wide) {
            k.rgb256[0] = gfx::Default256(colour);
        } else {
            k.palette[0] = gfx::DefaultEgaPalette[colour];
        }
        break;
    }
    default:
        break;
    }
}

void HandleText(Conversion& c, OrvaRecord record, const Numbers& a) {
    const orva::RecordLayout& layout = orva::LayoutOf(record);
    const long length = static_cast<long>(a[layout.arguments.count - 1]);
    const std::string text = orva::ReadTextArgument(c.reader, length);
    orva::EndRecord(c.reader);
    if (record == OrvaRecord::TEXY) {
        Text(c, a[0], a[1], text);
        return;
    }
    Text(c, c.s.cpx, c.s.cpy, text);
    if (c.s.direction == gfx::HORIZDIR && c.s.horizontal == gfx::LEFTTEXT)
        c.s.cpx += static_cast<double>(text.size()) * c.s.cellW;
}

void HandlePattern(Conversion& c, const Numbers& a) {
    const ArgumentList byte = orva::ContinuationArguments(orva::Continuation::Pattern);
    std::array<unsigned char, 8> pattern{};
    for (int i = 0; i < orva::PatternLines && !orva::AtEnd(c.reader); ++i) {
        orva::ReadContinuation(c.reader);
        Numbers value;
        if (!Read(c, byte, value)) return;
        pattern[i] = static_cast<unsigned char>(value.Int(0) & 0xFF);
    }
    orva::EndRecord(c.reader);
    c.s.userPattern = pattern;
    c.s.fillStyle = gfx::USERFILL;
    c.s.fillColour = MaskColour(c, a[0]);
}

void Handle(Conversion& c, OrvaRecord record) {
    const orva::RecordLayout& layout = orva::LayoutOf(record);
    Numbers a;
    if (!Read(c, layout.arguments, a)) return;
    if (record == OrvaRecord::INIT) {
        HandleInit(c, a);
        return;
    }
    if (!c.started) {
        c.problem = Fail(ProblemCode::Invalid,
                         "line " + std::to_string(c.reader.LCOUNT) + ": a " +
                             std::string(layout.identifier) +
                             " record before the INIT record: this is no ORVA picture");
        return;
    }
    Settings& s = c.s;
    switch (record) {
    case OrvaRecord::DPOL:
    case OrvaRecord::FPOL: {
        std::vector<std::pair<double, double>> points;
        ReadPoints(c, record, a[0], points);
        orva::EndRecord(c.reader);
        Polygon(c, points, record == OrvaRecord::FPOL);
        return;
    }
    case OrvaRecord::SAPA:
    case OrvaRecord::SPAL:
    case OrvaRecord::SRGB:
    case OrvaRecord::SBKC:
        HandlePalette(c, record, a);
        return;
    case OrvaRecord::TEXT:
    case OrvaRecord::TEXY:
        HandleText(c, record, a);
        return;
    case OrvaRecord::SFPA:
        HandlePattern(c, a);
        return;
    default:
        break;
    }
    orva::EndRecord(c.reader);
    switch (record) {
    case OrvaRecord::ARC:
        StrokeEllipse(c, a[0], a[1], a[2], a[3], a[4], AspectRadius(c, a[4]));
        break;
    case OrvaRecord::CIRC:
        StrokeEllipse(c, a[0], a[1], 0, 360, a[2], AspectRadius(c, a[2]));
        break;
    case OrvaRecord::ELLI:
        StrokeEllipse(c, a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
    case OrvaRecord::FELL:
        Sector(c, a[0], a[1], 0, 360, a[2], a[3]);
        break;
    case OrvaRecord::PIES:
        Sector(c, a[0], a[1], a[2], a[3], a[4], AspectRadius(c, a[4]));
        break;
    case OrvaRecord::SECT:
        Sector(c, a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
    case OrvaRecord::BAR:
        FillPixels(c, AbsX(c, a[0]), AbsY(c, a[1]), AbsX(c, a[2]), AbsY(c, a[3]), true);
        break;
    case OrvaRecord::BAR3: {
        double x1 = AbsX(c, a[0]), y1 = AbsY(c, a[1]), x2 = AbsX(c, a[2]), y2 = AbsY(c, a[3]);
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        FillPixels(c, x1, y1, x2, y2, true);
        StrokeBox(c, x1, y1, x2, y2);
        const double depth = std::max(a[4], 0.0), rise = std::floor(depth * 3 / 4);
        if (depth > 0) {
            StrokeLine(c, x2, y2, x2 + depth, y2 - rise);
            StrokeLine(c, x2 + depth, y2 - rise, x2 + depth, y1 - rise);
            if (orva::BO(static_cast<long>(a[5]))) {
                StrokeLine(c, x2, y1, x2 + depth, y1 - rise);
                StrokeLine(c, x1, y1, x1 + depth, y1 - rise);
                StrokeLine(c, x1 + depth, y1 - rise, x2 + depth, y1 - rise);
            }
        }
        break;
    }
    case OrvaRecord::RECT:
        StrokeBox(c, AbsX(c, a[0]), AbsY(c, a[1]), AbsX(c, a[2]), AbsY(c, a[3]));
        break;
    case OrvaRecord::LINE:
        StrokeRelative(c, a[0], a[1], a[2], a[3]);
        break;
    case OrvaRecord::LINT:
        StrokeRelative(c, s.cpx, s.cpy, a[0], a[1]);
        s.cpx = a[0];
        s.cpy = a[1];
        break;
    case OrvaRecord::LINR:
        StrokeRelative(c, s.cpx, s.cpy, s.cpx + a[0], s.cpy + a[1]);
        s.cpx += a[0];
        s.cpy += a[1];
        break;
    case OrvaRecord::MOVT:
        s.cpx = a[0];
        s.cpy = a[1];
        break;
    case OrvaRecord::MOVR:
        s.cpx += a[0];
        s.cpy += a[1];
        break;
    case OrvaRecord::PIXL: {
        const double x = AbsX(c, a[0]), y = AbsY(c, a[1]);
        FillPixels(c, x, y, x, y, false, MaskColour(c, a[2]));
        break;
    }
    case OrvaRecord::CLRD:
        s.view = {0, 0, c.maxX, c.maxY, false};
        s.cpx = s.cpy = 0;
        FillPixels(c, 0, 0, c.maxX, c.maxY, false, 0);
        break;
    case OrvaRecord::CLRV:
        s.cpx = s.cpy = 0;
        FillPixels(c, s.view.x1, s.view.y1, s.view.x2, s.view.y2, false, 0);
        break;
    case OrvaRecord::GDEF:
        ResetColours(c);
        DefaultSettings(c);
        break;
    case OrvaRecord::SGMO:
        ResetColours(c);
        DefaultSettings(c);
        FillPixels(c, 0, 0, c.maxX, c.maxY, false, 0);
        break;
    case OrvaRecord::FLOD:
        Note(c, "flood fills are not drawn in a figure");
        break;
    case OrvaRecord::GETI:
    case OrvaRecord::PUTI:
        Note(c, "captured images are not drawn in a figure");
        break;
    case OrvaRecord::SUCS:
        Note(c, "user character sizes are not converted: texts keep the size set before");
        break;
    case OrvaRecord::SACP:
        s.activePage = a.Int(0);
        break;
    case OrvaRecord::SVPA:
        s.visualPage = a.Int(0);
        break;
    case OrvaRecord::SASR:
        if (a[0] > 0 && a[1] > 0) {
            s.xasp = a[0];
            s.yasp = a[1];
        }
        break;
    case OrvaRecord::SCOL:
        s.colour = MaskColour(c, a[0]);
        break;
    case OrvaRecord::STLS:
        if (a.Int(0) >= gfx::SOLIDLN && a.Int(0) <= gfx::USERBITLN &&
            (a.Int(2) == gfx::NORMWIDTH || a.Int(2) == gfx::THICKWIDTH)) {
            s.lineStyle = a.Int(0);
            s.linePattern = static_cast<unsigned>(a.Int(1)) & 0xFFFF;
            s.thickness = a.Int(2);
        }
        break;
    case OrvaRecord::STJU:
        if (a.Int(0) >= 0 && a.Int(0) <= 2 && a.Int(1) >= 0 && a.Int(1) <= 2) {
            s.horizontal = a.Int(0);
            s.vertical = a.Int(1);
        }
        break;
    case OrvaRecord::STST:
        if (a.Int(0) >= gfx::DEFAULTFONT && a.Int(0) <= gfx::GOTHICFONT &&
            (a.Int(1) == gfx::HORIZDIR || a.Int(1) == gfx::VERTDIR)) {
            s.font = a.Int(0);
            s.direction = a.Int(1);
            if (a[3] >= 1 && a[4] >= 1) {
                s.cellW = a[3];
                s.cellH = a[4];
            }
        }
        break;
    case OrvaRecord::STVP:
        if (a[0] <= a[2] && a[1] <= a[3] && a[0] >= 0 && a[1] >= 0 && a[2] <= c.maxX &&
            a[3] <= c.maxY) {
            s.view = {a[0], a[1], a[2], a[3], orva::BO(static_cast<long>(a[4]))};
            s.cpx = s.cpy = 0;
        }
        break;
    case OrvaRecord::SWMO:
        if (a.Int(0) == gfx::COPYPUT || a.Int(0) == gfx::XORPUT) s.writeMode = a.Int(0);
        break;
    case OrvaRecord::SFST:
        if (a.Int(0) >= gfx::EMPTYFILL && a.Int(0) <= gfx::USERFILL) {
            s.fillStyle = a.Int(0);
            s.fillColour = MaskColour(c, a[1]);
        }
        break;
    default:
        break; // RCRM: the picture stays as it was drawn
    }
}

// ---- Colours -------------------------------------------------------------------------------

struct Rgb {
    double r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

Rgb ColourOf(const Colours& k, int number) {
    gfx::Rgb6 six =
        k.count == 256 ? k.rgb256[number & 255] : k.hardware[k.palette[number & 15] & 63];
    const std::uint32_t rgb = gfx::Rgb24(six);
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}

double Luminance(const Rgb& c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// The colour a number is drawn in on the figure.
struct Palette {
    const Colours* colours = nullptr;
    bool paper = true;
    int background = 0; // the screen's background colour number
    int maxColour = 15;

    Rgb Resolve(int number, bool exclusive) const {
        if (exclusive) number = (number ^ background) & maxColour;
        Rgb rgb = ColourOf(*colours, number);
        if (!paper) return rgb;
        if (rgb == ColourOf(*colours, background)) return {1, 1, 1};
        // Too light to read on white: greys become black, colours as dark as a mid tone.
        constexpr double Lightest = 0.6, Darkened = 0.45;
        const double y = Luminance(rgb);
        if (y <= Lightest) return rgb;
        if (rgb.r == rgb.g && rgb.g == rgb.b) return {0, 0, 0};
        const double f = Darkened / y;
        return {rgb.r * f, rgb.g * f, rgb.b * f};
    }
};

// ---- Drawing the shapes -------------------------------------------------------------------

const char* FamilyOf(int font) {
    switch (font) {
    case gfx::TRIPLEXFONT:
    case gfx::GOTHICFONT:
        return SerifFont;
    case gfx::SMALLFONT:
    case gfx::SANSSERIFFONT:
        return SansFont;
    default:
        return MonoFont;
    }
}

// The text a screen character stands for ("" for none: the bitmap font leaves it blank), or the
// share of its cell a block character fills (shade > 0).
std::string CharacterText(unsigned char code, double& shade) {
    shade = 0;
    if (code >= 33 && code <= 126) return std::string(1, static_cast<char>(code));
    switch (code) {
    case 24:
        return "\xE2\x86\x91"; // arrows up, down, right, left
    case 25:
        return "\xE2\x86\x93";
    case 26:
        return "\xE2\x86\x92";
    case 27:
        return "\xE2\x86\x90";
    case 176:
        shade = 0.25;
        return "";
    case 177:
        shade = 0.5;
        return "";
    case 178:
        shade = 0.75;
        return "";
    case 219:
        shade = 1;
        return "";
    default:
        return "";
    }
}

// The font size of a text in cells of cellW x cellH: its characters as wide as the cells allow
// and its capitals as tall as the bitmap font's (7 rows of 8), so that a text takes the room it
// took on the screen and reads at the screen's size.
double FontSize(cairo_t* cr, const Shape& shape) {
    SetFont(cr, FamilyOf(shape.font), 1, true);
    const double capital = std::max(CapHeight(cr), 0.1);
    const double advance = std::max(TextAdvance(cr, "M"), 0.1);
    return std::min(shape.cellW * 0.92 / advance, CapRows * shape.cellH / capital);
}

// A horizontal text whose box starts at the origin: block characters
// fill their cells, runs of the others are set in the font, each run centred on its cells.
void DrawCharacters(cairo_t* cr, const Shape& shape, double size) {
    const std::string& text = shape.text;
    std::size_t i = 0;
    while (i < text.size()) {
        double shade = 0;
        CharacterText(static_cast<unsigned char>(text[i]), shade);
        if (shade > 0) {
            cairo_save(cr);
            cairo_rectangle(cr, static_cast<double>(i) * shape.cellW, 0, shape.cellW, shape.cellH);
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, shade);
            cairo_restore(cr);
            ++i;
            continue;
        }
        // A run: characters drawn in the font, blanks (and characters the screen leaves blank)
        // kept as space.
        const std::size_t first = i;
        std::string run;
        for (; i < text.size(); ++i) {
            std::string g = CharacterText(static_cast<unsigned char>(text[i]), shade);
            if (shade > 0) break;
            run += g.empty() ? " " : g;
        }
        SetFont(cr, FamilyOf(shape.font), size, true);
        const double count = static_cast<double>(i - first);
        const double cells = count * shape.cellW;
        const double advance = TextAdvance(cr, run);
        const double squeeze = advance > cells ? cells / advance : 1;
        const double width = advance * squeeze, inset = (cells - width) / count / 2;
        // As the text was justified on the screen: its first character where the screen's
        // first stood, its last where the last stood, or centred.
        double start = static_cast<double>(first) * shape.cellW + (cells - width) / 2;
        if (!shape.vertical && shape.horizontal == gfx::LEFTTEXT)
            start = static_cast<double>(first) * shape.cellW + inset;
        if (!shape.vertical && shape.horizontal == gfx::RIGHTTEXT)
            start = static_cast<double>(first) * shape.cellW + cells - inset - width;
        cairo_save(cr);
        cairo_translate(cr, start, CapRows * shape.cellH);
        cairo_scale(cr, squeeze, 1);
        cairo_move_to(cr, 0, 0);
        cairo_show_text(cr, run.c_str());
        cairo_new_path(cr);
        cairo_restore(cr);
    }
}

void DrawText(cairo_t* cr, const Shape& shape) {
    const double size = FontSize(cr, shape);
    cairo_save(cr);
    if (shape.vertical) {
        // Turned a quarter counter-clockwise: the text reads upwards from the box's bottom, the
        // characters' tops to the left.
        cairo_translate(cr, shape.x,
                        shape.y + static_cast<double>(shape.text.size()) * shape.cellW);
        cairo_rotate(cr, -Pi / 2);
    } else {
        cairo_translate(cr, shape.x, shape.y);
    }
    DrawCharacters(cr, shape, size);
    cairo_restore(cr);
}

// The mask of an 8 x 8 fill pattern, anchored to the screen's pixels.
cairo_pattern_t* PatternMask(const std::array<unsigned char, 8>& bits) {
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8);
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    const int stride = cairo_image_surface_get_stride(tile);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            data[y * stride + x] = (bits[y] >> (7 - x)) & 1 ? 255 : 0;
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* mask = cairo_pattern_create_for_surface(tile);
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(mask, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(mask, CAIRO_FILTER_NEAREST);
    return mask;
}

void SetColour(cairo_t* cr, const Rgb& rgb) {
    cairo_set_source_rgb(cr, rgb.r, rgb.g, rgb.b);
}

void DrawShape(cairo_t* cr, const Shape& shape, const Palette& palette) {
    // Exclusive-or with colour 0 leaves every pixel as it was.
    if (shape.exclusive && shape.colour == 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, shape.clip.x1, shape.clip.y1, shape.clip.x2 - shape.clip.x1 + 1,
                    shape.clip.y2 - shape.clip.y1 + 1);
    cairo_clip(cr);
    const Rgb colour = palette.Resolve(shape.colour, shape.exclusive);
    switch (shape.kind) {
    case Shape::Kind::Fill: {
        cairo_append_path(cr, shape.path.get());
        if (Solid(shape.pattern)) {
            SetColour(cr, colour);
            cairo_fill(cr);
            break;
        }
        // Clear pattern bits paint colour 0, set ones the fill colour.
        cairo_clip(cr);
        SetColour(cr, palette.Resolve(0, false));
        cairo_paint(cr);
        cairo_pattern_t* mask = PatternMask(shape.pattern);
        SetColour(cr, colour);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
        break;
    }
    case Shape::Kind::Stroke:
        cairo_append_path(cr, shape.path.get());
        SetColour(cr, colour);
        cairo_set_line_width(cr, shape.width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        if (shape.dashes.size() > 1)
            cairo_set_dash(cr, shape.dashes.data() + 1, static_cast<int>(shape.dashes.size() - 1),
                           shape.dashes[0]);
        cairo_stroke(cr);
        break;
    case Shape::Kind::Text:
        SetColour(cr, colour);
        DrawText(cr, shape);
        break;
    }
    cairo_restore(cr);
}

void TellNotes(const Conversion& c, std::FILE* messages) {
    if (messages == nullptr) return;
    for (const auto& [text, count] : c.notes)
        std::fprintf(messages, "%s (%d record%s)\n", text.c_str(), count, count == 1 ? "" : "s");
}

// Format errors go to a buffer first, so that a file that is no metafile at all does not flood
// the messages: the first few are passed on, the rest counted.
void TellFormatErrors(const std::string& errors, std::FILE* messages) {
    if (messages == nullptr) return;
    int told = 0, more = 0;
    std::size_t start = 0;
    while (start < errors.size()) {
        std::size_t end = errors.find('\n', start);
        if (end == std::string::npos) end = errors.size();
        if (told < MaxFormatErrorsTold) {
            std::fprintf(messages, "%s\n", errors.substr(start, end - start).c_str());
            ++told;
        } else {
            ++more;
        }
        start = end + 1;
    }
    if (more > 0) std::fprintf(messages, "... and %d more format errors\n", more);
}

} // namespace

Problem OrvaToFigure(std::string_view orva, const OrvaFigureOptions& options, Format format,
                     std::string& bytes, std::FILE* messages) {
    auto conversion = std::make_unique<Conversion>();
    Conversion& c = *conversion;
    orva::OpenOrvaReaderOnText(c.reader, orva);
    c.builder = MeasuringContext();
    char* errorText = nullptr;
    std::size_t errorSize = 0;
    std::FILE* errors = open_memstream(&errorText, &errorSize);
    for (OrvaRecord record;
         !c.problem && (record = orva::NextRecord(c.reader, errors)) != OrvaRecord::End;)
        Handle(c, record);
    if (errors != nullptr) std::fclose(errors);
    TellFormatErrors(errorText != nullptr ? std::string(errorText, errorSize) : "", messages);
    std::free(errorText);
    cairo_destroy(c.builder);
    c.builder = nullptr;
    if (!c.problem) c.problem = orva::ReadProblem(c.reader);
    if (!c.problem && !c.started)
        c.problem = Fail(ProblemCode::NoHeader, "no INIT record: this is no ORVA picture");
    if (c.problem) return c.problem;
    TellNotes(c, messages);

    Palette palette;
    palette.colours = &c.colours;
    palette.paper = !options.screenColours;
    palette.maxColour = c.maxColour;
    for (const Shape& shape : c.shapes)
        if (shape.coversScreen && shape.page == c.s.visualPage) palette.background = shape.colour;

    const double scale =
        options.scale > 0 ? options.scale : (format == Format::Png ? DefaultPngScale : 1);
    const FigureSize screen{c.maxX + 1, c.maxY + 1};
    const Drawing draw = [&](cairo_t* cr) {
        for (const Shape& shape : c.shapes)
            if (shape.page == c.s.visualPage) DrawShape(cr, shape, palette);
    };
    if (format == Format::Png) return RenderFigure(format, screen, scale, draw, bytes);
    return RenderFigure(
        format, {screen.width * scale, screen.height * scale}, 1,
        [&](cairo_t* cr) {
            cairo_scale(cr, scale, scale);
            draw(cr);
        },
        bytes);
}

Problem OrvaFileToFigure(const std::string& path, const OrvaFigureOptions& options, Format format,
                         std::string& bytes, std::FILE* messages) {
    std::string text;
    if (Problem problem = files::ReadWholeFile(path, text, MaxOrvaFileBytes)) {
        if (problem.code != ProblemCode::NotFound && problem.code != ProblemCode::TooLarge)
            problem.code = ProblemCode::Unreadable;
        return Within(path, problem);
    }
    return Within(path, OrvaToFigure(text, options, format, bytes, messages));
}

} // namespace figure
