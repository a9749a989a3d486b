// The main screen: its layout and measures, the gel with its lanes and marker, the map with its
// cuts, and the two pointer-driven pickers of the map commands. Drawing goes through the
// drawing layer; only queries go to the graphics interface.
#include "editor/screen.h"

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/program_state.h"
#include "mapping/digest.h"
#include "model/configuration.h"
#include "model/tables.h"
#include "model/work.h"
#include "output/drawing_layer.h"
#include "platform/graphics.h"
#include "platform/number_text.h"
#include "toolkit/mouse.h"

namespace {

using namespace gfx;

// Truncation towards zero and rounding halves away from zero, of a real, held in the 16-bit
// range of screen coordinates (a damaged position far off the screen must not overflow).
int Trunc(double v) {
    if (!(v > -32768.0)) return -32768; // also not a number
    if (v > 32767.0) return 32767;
    return static_cast<int>(v);
}
int Nearest(double v) {
    return Trunc(std::round(v));
}

LaneColumns ComputeColumns(int r) {
    const ScreenLayoutType& s = zuben.screen.layout;
    return {s.f + Trunc(s.w * (r - 0.85)), s.f + Trunc(s.w * (r - 0.7)),
            s.f + Trunc(s.w * (r - 0.3)), s.f + Trunc(s.w * (r - 0.15))};
}

LaneColumns Columns(int r) {
    return r >= 1 && r <= MaxLanes ? zuben.screen.layout.columns[r] : ComputeColumns(r);
}

const ScreenLayoutType& S() {
    return zuben.screen.layout;
}

void SolidLine() {
    drawing::SetLineStyle(SOLIDLN, 0, NORMWIDTH);
}
void DefaultText() {
    drawing::SetTextStyle(DEFAULTFONT, HORIZDIR, 1);
}

// The colour of the position marker: exclusive-or with 0 would leave the screen as it is.
int PositionMarkerColour(int standard, int colourCount) {
    return standard != 0 ? standard : WhiteColour(colourCount);
}

// Column of relative position p on the sequence line.
int PositionColumn(double p) {
    return Trunc(S().MapArea.x1 + S().margin + p * S().L);
}

// Toggles the position marker at p and writes its read-out in kB in the top-right corner of
// the map: in the highlight colour to show it, in the background colour to erase it.
void TogglePosition(double p, int readOutColour) {
    DrawPositionMarker(p);
    drawing::SetColor(readOutColour);
    drawing::OutTextXY(S().MapArea.x2 - 2, S().MapArea.y1 + 2,
                       FormatFixed(p * zuben.map.work.sequenceSize, 6, 2));
}

// The column a cut's letter is centred on: over its tick at column x, but moved inwards when
// its cell (width pixels, centred) would lie on an end bar of the sequence line, where neither
// could be read.
int LetterColumn(int x, int left, int right, int width) {
    const int half = width / 2;
    const int first = x - half, last = first + width - 1;
    if (first <= left && left <= last) return left + 1 + half;
    if (first <= right && right <= last) return right - width + half;
    return x;
}

// Toggles the tick of a cut of map enzyme e being dragged, at p: drawn by exclusive-or in the
// colour that shows the enzyme's own over the map background.
void ToggleRubberTick(double p, int e) {
    const ScreenLayoutType& s = S();
    const int background = zuben.settings.config.c_map.background;
    int colour = background ^ zuben.map.work.enzymes[e].colour;
    if (colour == 0) colour = PositionMarkerColour(0, s.colourCount); // the enzyme's is the map's
    int kept = GetColor();
    drawing::SetColor(colour);
    SolidLine();
    drawing::SetWriteMode(XORPUT);
    drawing::MoveTo(PositionColumn(p), s.axis);
    drawing::LineRel(0, -s.cutTick);
    drawing::SetWriteMode(COPYPUT);
    drawing::SetColor(kept);
}

// A marker band's label: two decimals when it has a fractional part, none otherwise.
std::string BandLabel(double b) {
    if (b != std::trunc(b)) return FormatFixed(b, 5, 2);
    return FormatFixed(b, 3, 0);
}

} // namespace

std::string FitLaneTitle(const std::string& name, int cells) {
    if (cells < 0) cells = 0;
    const std::size_t room = static_cast<std::size_t>(cells);
    if (name.size() <= room) return name;
    // The parts and the separators after them.
    std::vector<std::string> parts(1), separators;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            parts.back() += c;
        } else {
            separators.push_back(std::string(1, c));
            parts.emplace_back();
        }
    }
    std::size_t length = name.size();
    while (length > room) {
        std::size_t longest = 0;
        for (std::size_t i = 1; i < parts.size(); ++i)
            if (parts[i].size() > parts[longest].size()) longest = i;
        if (parts[longest].size() <= 1) {
            // A character each is still too long: the letters alone, as new work names lanes.
            std::string letters;
            for (const std::string& part : parts)
                letters += part;
            return letters.substr(0, room);
        }
        parts[longest].pop_back();
        --length;
    }
    std::string title = parts[0];
    for (std::size_t i = 0; i < separators.size(); ++i)
        title += separators[i] + parts[i + 1];
    return title;
}

void InitScreenLayout() {
    ScreenLayoutType& s = zuben.screen.layout;
    s = ScreenLayoutType{};
    s.W = GetMaxX();
    s.H = GetMaxY();
    s.GelArea = {Trunc(s.W * 0.05), Trunc(s.H * 0.05), Trunc(s.W * 0.95), Trunc(s.H * 0.6)};
    s.MapArea = {Trunc(s.W * 0.05), Trunc(s.H * 0.65), Trunc(s.W * 0.95), Trunc(s.H * 0.95)};
    s.colourCount = GetMaxColor() + 1;

    const Area& m = s.MapArea;
    s.margin = Nearest((m.x2 - m.x1) * 0.05);
    s.L = Nearest((m.x2 - m.x1) * 0.9);
    s.axis = Nearest((m.y1 + m.y2) / 2.0);
    s.mapHeight = m.y2 - m.y1;
    s.endTick = Nearest(s.mapHeight * 0.25);
    s.cutTick = Nearest(s.mapHeight * 0.1);

    const Area& g = s.GelArea;
    s.bandTop = Trunc((g.y2 - g.y1) * 0.05 + g.y1);
    s.B = Trunc((g.y2 - g.y1) * 0.9);
    int x0 = Trunc((g.x2 - g.x1) * 0.5 + g.x1);
    int w0 = Trunc((g.x2 - x0) / 17.0);
    s.dx = Trunc(0.2 * w0);
    s.dy = Trunc(0.01 * s.B);
    ComputeLaneMeasures();
}

void ComputeLaneMeasures() {
    const Work& work = zuben.map.work;
    ScreenLayoutType& s = zuben.screen.layout;
    const Area& g = s.GelArea;
    s.shownLanes = work.laneCount + (work.markerIndex != 0 ? 1 : 0);
    s.lanesLeft = Trunc((g.x2 - g.x1 + 1) * 0.15 + g.x1);
    // With nothing to show there is no lane width; only the frames are drawn.
    s.w = s.shownLanes > 0 ? Trunc(double(g.x2 - s.lanesLeft + 1) / s.shownLanes) : 0;
    s.f = work.markerIndex != 0 ? s.lanesLeft + s.w : s.lanesLeft;
    for (int r = 1; r <= MaxLanes; ++r)
        s.columns[r] = ComputeColumns(r);
}

namespace {

// The scale itself.
int ScaleRow(double size) {
    double q = 1; // no logarithm of a size that is not above 0: it sits at the bottom
    if (size > 0) q = (std::log(size) - std::log(20.0)) / (-(std::log(20.0) - std::log(0.1)));
    if (q < 0) q = 0;
    if (q > 1) q = 1;
    return Trunc(q * S().B + S().bandTop);
}

} // namespace

int SizeToY(double size) {
    RowCache& c = zuben.screen.rows;
    if (c.bandTop != S().bandTop || c.B != S().B) {
        c = RowCache{};
        c.bandTop = S().bandTop;
        c.B = S().B;
    }
    std::uint64_t bits = std::bit_cast<std::uint64_t>(size);
    int slot = static_cast<int>((bits ^ (bits >> 23) ^ (bits >> 41)) % RowCache::Slots);
    if (c.used[slot] && c.key[slot] == bits) return c.row[slot];
    c.used[slot] = true;
    c.key[slot] = bits;
    c.row[slot] = ScaleRow(size);
    return c.row[slot];
}

void DrawObservedFragment(int r, double size, int colour) {
    SolidLine();
    drawing::SetColor(colour);
    if (!(size > 0)) return;
    int y = SizeToY(size);
    LaneColumns c = Columns(r);
    drawing::Line(c.left, y, c.right, y);
}

namespace {

// The mark of a calculated fragment at row y of lane r in the current colour and line style.
void CalculatedMark(int r, int y) {
    const ScreenLayoutType& s = S();
    LaneColumns c = Columns(r);
    int xl = c.left, xr = c.right;
    if (zuben.settings.config.fraglinemode) {
        drawing::Line(c.outerLeft, y, xl, y);
        drawing::Line(xr, y, c.outerRight, y);
        return;
    }
    drawing::MoveTo(xl, y);
    drawing::LineRel(-s.dx, -s.dy);
    drawing::MoveRel(s.dx, s.dy);
    drawing::LineRel(-s.dx, s.dy);
    drawing::MoveTo(xr, y);
    drawing::LineRel(s.dx, -s.dy);
    drawing::MoveRel(-s.dx, s.dy);
    drawing::LineRel(s.dx, s.dy);
}

// The sizes of a lane's marks and their rows, from one pass over the lane to the next: after
// a drag step's digest most fragments have the size they had when they were erased.
struct MarkRows {
    int count = 0;
    double size[MaxFragments + 1] = {};
    int row[MaxFragments + 1] = {};
};

int MarkRow(MarkRows& rows, int k, double size) {
    if (k <= rows.count &&
        std::bit_cast<std::uint64_t>(rows.size[k]) == std::bit_cast<std::uint64_t>(size))
        return rows.row[k];
    return SizeToY(size);
}

// DrawCalculatedFragment for every calculated fragment of lane r, with line style and colour
// set once for all (a drag redraws every mark of up to 30 lanes at each pointer move). The
// rows of the pass before are taken from `rows`, which then holds those of this pass.
void CalculatedMarks(int r, int colour, MarkRows& rows) {
    const Work& work = zuben.map.work;
    const Lane& lane = work.lanes[r];
    int count = lane.calculatedCount < MaxFragments ? lane.calculatedCount : MaxFragments;
    if (count >= 1) {
        SolidLine();
        drawing::SetColor(colour);
    }
    for (int k = 1; k <= count; ++k) {
        double size = lane.calculated[k] * work.sequenceSize;
        if (size > 0) {
            rows.row[k] = MarkRow(rows, k, size);
            CalculatedMark(r, rows.row[k]);
        }
        rows.size[k] = size; // a size not above 0 has no row and never takes one
    }
    rows.count = count;
}

void CalculatedMarks(int r, int colour) {
    MarkRows rows;
    CalculatedMarks(r, colour, rows);
}

} // namespace

void DrawCalculatedFragment(int r, double size, int colour) {
    SolidLine();
    drawing::SetColor(colour);
    if (size > 0) CalculatedMark(r, SizeToY(size));
}

namespace {

void RecalculateLane(int r, const CutSequence& cuts) {
    const Configuration& config = zuben.settings.config;
    MarkRows rows;
    CalculatedMarks(r, config.c_gel.background, rows);
    DigestLane(zuben.map.work, r, cuts);
    CalculatedMarks(r, config.c_gel.highlight, rows);
}

} // namespace

void RecalculateLane(int r) {
    CutSequence cuts;
    ReadCutList(zuben.map.cuts, cuts);
    RecalculateLane(r, cuts);
}

void RecalculateLanesOf(int e) {
    const Work& work = zuben.map.work;
    CutSequence cuts; // the list stays as it is for all lanes
    ReadCutList(zuben.map.cuts, cuts);
    for (int r = 1; r <= work.laneCount; ++r) {
        const Lane& lane = work.lanes[r];
        for (int k = 1; k <= lane.enzymeCount; ++k) {
            if (lane.enzymeIndexes[k] == e) {
                RecalculateLane(r, cuts);
                break;
            }
        }
    }
}

void DrawGel() {
    Work& work = zuben.map.work;
    const Configuration& config = zuben.settings.config;
    HideMouseCursor();
    ComputeLaneMeasures();
    const ScreenLayoutType& s = S();
    const Area& g = s.GelArea;
    const ColourSet& gel = config.c_gel;

    drawing::SetFillStyle(SOLIDFILL, config.c_screen.background);
    drawing::Bar(g.x1, g.y1, g.x2, g.y2);
    drawing::SetColor(gel.border);
    drawing::Rectangle(g.x1, g.y1, g.x2, g.y2);
    drawing::SetFillStyle(SOLIDFILL, gel.background);
    drawing::Bar(s.lanesLeft, g.y1, g.x2, g.y2);
    drawing::SetColor(gel.border);
    drawing::Rectangle(s.lanesLeft, g.y1, g.x2, g.y2);
    for (int i = 1; i < s.shownLanes; ++i)
        drawing::Line(s.lanesLeft + i * s.w, g.y1, s.lanesLeft + i * s.w, g.y2);

    DefaultText();
    drawing::SetTextJustify(RIGHTTEXT, CENTERTEXT);
    if (work.markerIndex != 0) {
        int previousRow = 32767;
        bool shifted = false;
        int textHeight = TextHeight("1");
        for (int k = 1; k <= zuben.tables.marker.bandCount && k <= MaxMarkerBands; ++k) {
            double b = zuben.tables.marker.bands[k];
            if (!(b > 0)) continue; // a band that read as 0 has no place on the scale
            SolidLine();
            drawing::SetColor(gel.standard);
            int y = SizeToY(b);
            drawing::Line(s.lanesLeft + Trunc(s.w * 0.2), y, s.lanesLeft + Trunc(s.w * 0.8), y);
            std::string label = BandLabel(b);
            // Of two labels closer than a text line, the second moves five cells left.
            if (previousRow - y < textHeight && !shifted) {
                label += "     ";
                shifted = true;
            } else {
                shifted = false;
            }
            drawing::OutTextXY(s.lanesLeft, y, label);
            previousRow = y;
        }
        drawing::SetColor(gel.highlight);
        DefaultText();
        drawing::SetTextJustify(RIGHTTEXT, BOTTOMTEXT);
        drawing::OutTextXY(s.lanesLeft, g.y1 - 2, zuben.tables.marker.name);
    }

    CutSequence cuts; // read once for the digests of all lanes
    ReadCutList(zuben.map.cuts, cuts);
    for (int r = 1; r <= work.laneCount; ++r) {
        Lane& lane = work.lanes[r];
        int x = s.f + Trunc(s.w * (r - 0.5));
        // The title stands within its lane, apart from its neighbours: the old one is erased
        // cell by cell across the lane (a longer one may have stood there), the name shortened
        // to the cells there are with a gap of two pixels at least.
        const int cell = TextWidth("W");
        drawing::SetColor(config.c_screen.background);
        DefaultText();
        drawing::SetTextJustify(CENTERTEXT, BOTTOMTEXT);
        drawing::OutTextXY(x, g.y1 - 2, std::string(s.w / cell, '\xDB'));
        drawing::SetColor(gel.highlight);
        drawing::OutTextXY(x, g.y1 - 2, FitLaneTitle(lane.name, (s.w - 2) / cell));
        // Observed sorted largest first, a fresh digest, calculated sorted largest first.
        SortLaneFragments(work, r, cuts);
        for (int k = 1; k <= lane.observedCount; ++k)
            DrawObservedFragment(r, lane.observed[k], gel.standard);
        CalculatedMarks(r, gel.highlight);
    }
    ShowMouseCursor();
}

void DrawMap() {
    const Work& work = zuben.map.work;
    FillSettingsType fill;
    LineSettingsType line;
    GetFillSettings(fill);
    GetLineSettings(line);
    HideMouseCursor();
    const ScreenLayoutType& s = S();
    const Area& m = s.MapArea;
    const ColourSet& map = zuben.settings.config.c_map;
    int left = m.x1 + s.margin, right = m.x2 - s.margin;
    int t = s.cutTick;

    SolidLine();
    drawing::SetFillStyle(SOLIDFILL, map.background);
    drawing::Bar(m.x1, m.y1, m.x2, m.y2);
    drawing::SetColor(map.border);
    drawing::Rectangle(m.x1, m.y1, m.x2, m.y2);

    drawing::SetColor(map.highlight);
    DefaultText();
    drawing::SetTextJustify(LEFTTEXT, TOPTEXT);
    drawing::OutTextXY(m.x1 + 2, m.y1 + 2, work.mapName);

    drawing::SetColor(map.standard);
    drawing::Line(left, s.axis, right, s.axis);
    drawing::Line(left, s.axis + s.endTick, left, s.axis - s.endTick);
    drawing::Line(right, s.axis + s.endTick, right, s.axis - s.endTick);

    drawing::SetTextJustify(CENTERTEXT, BOTTOMTEXT);
    drawing::OutTextXY(left, s.axis - s.endTick - 2, "0");
    drawing::OutTextXY(right, s.axis - s.endTick - 2, FormatFixed(work.sequenceSize, 4, 2));

    if (work.circular) {
        // From the foot of each end tick inwards, ending in an arrowhead towards the middle.
        int foot = s.axis + s.endTick, half = s.margin / 2;
        drawing::SetColor(map.standard);
        drawing::MoveTo(left, foot);
        drawing::LineTo(m.x1 + 2 * s.margin, foot);
        drawing::LineRel(0, t / 2);
        drawing::LineRel(half, -(t / 2));
        drawing::LineRel(-half, -(t / 2));
        drawing::LineTo(m.x1 + 2 * s.margin, foot);
        drawing::MoveTo(right, foot);
        drawing::LineTo(m.x2 - 2 * s.margin, foot);
        drawing::LineRel(0, t / 2);
        drawing::LineRel(-half, -(t / 2));
        drawing::LineRel(half, -(t / 2));
        drawing::LineTo(m.x2 - 2 * s.margin, foot);
    }

    DefaultText();
    drawing::SetTextJustify(CENTERTEXT, BOTTOMTEXT);
    for (int e = 1; e <= work.enzymeCount; ++e) {
        const MapEnzyme& enzyme = work.enzymes[e];
        drawing::SetColor(enzyme.colour);
        for (int k = 1; k <= enzyme.cutCount; ++k) {
            // A cut stored outside 0..1 (after optimising or rotating) stands where the cut
            // list holds it, on the sequence line.
            double p = NormalisePosition(enzyme.cuts[k], work.circular);
            const std::string letter(1, enzyme.letter);
            const int x = PositionColumn(p);
            drawing::MoveTo(x, s.axis);
            drawing::LineRel(0, -t);
            drawing::MoveRel(LetterColumn(x, left, right, TextWidth(letter.c_str())) - x, -2);
            drawing::OutText(letter);
        }
    }

    DrawPositionMarker(work.lastPosition);

    DefaultText();
    drawing::SetTextJustify(LEFTTEXT, BOTTOMTEXT);
    drawing::MoveTo(m.x1 + 2, m.y2 - 2);
    for (int e = 1; e <= work.enzymeCount; ++e) {
        drawing::SetColor(work.enzymes[e].colour);
        drawing::OutText(work.enzymes[e].name + " ");
    }

    ShowMouseCursor();
    drawing::SetFillStyle(fill.pattern, fill.color);
    drawing::SetLineStyle(line.linestyle, line.upattern, line.thickness);
}

void DrawScreen() {
    const Configuration& config = zuben.settings.config;
    HideMouseCursor();
    const ScreenLayoutType& s = S();
    drawing::SetViewPort(0, 0, s.W, s.H, false);
    drawing::ClearViewPort();
    drawing::SetColor(config.c_screen.background);
    drawing::SetFillStyle(SOLIDFILL, config.c_screen.background);
    drawing::Bar(0, 0, s.W, s.H);
    SolidLine();
    drawing::SetColor(config.c_screen.border);
    drawing::Rectangle(0, 0, s.W, s.H);
    DrawMap();
    DrawGel();
    ShowMouseCursor();
}

void DrawPositionMarker(double p) {
    int kept = GetColor();
    const ScreenLayoutType& s = S();
    drawing::SetColor(
        PositionMarkerColour(zuben.settings.config.c_screen.standard, s.colourCount));
    SolidLine();
    drawing::SetWriteMode(XORPUT);
    drawing::MoveTo(PositionColumn(p), s.axis + s.cutTick / 2);
    drawing::LineRel(0, -s.cutTick);
    drawing::SetWriteMode(COPYPUT);
    drawing::SetColor(kept);
}

double PickPosition(int x0) {
    const Configuration& config = zuben.settings.config;
    const ScreenLayoutType& s = S();
    double p = double(x0) / s.W;
    DrawPositionMarker(p);
    drawing::SetTextJustify(RIGHTTEXT, TOPTEXT);
    int lastX = x0;
    int buttons = 0, x = 0, y = 0;
    do {
        ReadMouse(buttons, x, y);
        if (x != lastX) {
            TogglePosition(p, config.c_map.background);
            p = double(x) / s.W;
            TogglePosition(p, config.c_map.highlight);
            lastX = x;
        }
    } while (buttons != LeftButton);
    return p;
}

double DragCutStep(double p, int e, int x) {
    const Work& work = zuben.map.work;
    CutList& cutList = zuben.map.cuts;
    const Configuration& config = zuben.settings.config;
    const ScreenLayoutType& s = S();
    int left = s.MapArea.x1 + s.margin, right = s.MapArea.x2 - s.margin;
    TogglePosition(p, config.c_map.background);
    ToggleRubberTick(p, e);
    RemoveCut(cutList, work, e, p);
    if (x < left)
        p = 0;
    else if (x > right)
        p = 1;
    else
        p = double(x - left) / s.L;
    TogglePosition(p, config.c_map.highlight);
    ToggleRubberTick(p, e);
    InsertCut(cutList, work, e, p);
    RecalculateLanesOf(e);
    return p;
}

double DragCut(double p0, int e) {
    const ScreenLayoutType& s = S();
    int left = s.MapArea.x1 + s.margin;
    // A stored cut outside 0..1 is dragged from where the cut list holds it, the tick shown.
    double p = NormalisePosition(p0, zuben.map.work.circular);
    int lastX = Nearest(left + p * s.L);
    DrawPositionMarker(p);
    ToggleRubberTick(p, e); // the cut's tick follows the pointer until the map is drawn again
    drawing::SetTextJustify(RIGHTTEXT, TOPTEXT);
    int buttons = 0, x = 0, y = 0;
    do {
        ReadMouse(buttons, x, y);
        if (x != lastX) {
            p = DragCutStep(p, e, x);
            lastX = x;
        }
    } while (buttons != LeftButton);
    ToggleRubberTick(p, e);
    if (p < 0) p = 0;
    if (p > 1) p = 1;
    return p;
}
