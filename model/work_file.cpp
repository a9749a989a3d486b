// Writer and reader of the work file (format in work_file.h).
#include "model/work_file.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "model/fixed_point.h"
#include "model/text_lines.h"
#include "platform/files.h"

namespace {

constexpr int LabelWidth = 20;
constexpr const char* Header = "ZUBEN work:";
constexpr const char* LineEnd = "\r\n";

void Line(std::string& out, const char* label, const std::string& value) {
    out += label;
    out += value;
    out += LineEnd;
}

// Reading cursor over the lines of the file. Every read that finds the file cut short, or a
// value that is not a number, sets `failed`; the caller then refuses the whole file.
struct Reader {
    std::vector<std::string> lines;
    size_t line = 0;   // current line
    size_t column = 0; // current column in it
    bool failed = false;

    const std::string& Current() const { return lines[line]; }
    bool AtEnd() const { return line >= lines.size(); }

    // Starts the next line; the rest of the current one is skipped.
    void NextLine() {
        if (!AtEnd()) ++line;
        column = 0;
    }

    // Skips the label: exactly the next 20 characters, or fewer if the line ends sooner.
    void SkipLabel() {
        if (AtEnd()) {
            failed = true;
            return;
        }
        column = std::min(Current().size(), static_cast<size_t>(LabelWidth));
    }

    // The characters that follow on this line, at most maxLength; the rest is dropped later.
    std::string Text(size_t maxLength) {
        if (AtEnd()) return {};
        std::string value = Current().substr(column, maxLength);
        column += value.size();
        return value;
    }

    // The next number's text: blanks, tabs and line ends skipped, then up to the next blank or
    // control character.
    std::string Token() {
        while (!AtEnd()) {
            const std::string& s = Current();
            while (column < s.size() && (s[column] == ' ' || s[column] == '\t')) ++column;
            if (column < s.size()) break;
            ++line;
            column = 0;
        }
        if (AtEnd()) {
            failed = true;
            return {};
        }
        const std::string& s = Current();
        size_t start = column;
        while (column < s.size() && static_cast<unsigned char>(s[column]) > ' ' &&
               s[column] != 127)
            ++column;
        return s.substr(start, column - start);
    }

    long Integer() {
        std::string t = Token();
        if (failed) return 0;
        size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
        if (i == t.size()) failed = true;
        for (size_t j = i; j < t.size(); ++j)
            if (t[j] < '0' || t[j] > '9') failed = true;
        if (failed || t.size() > 9) {
            failed = true;
            return 0;
        }
        return std::strtol(t.c_str(), nullptr, 10);
    }

    // A decimal real: sign, digits with an optional point, optional exponent. No "nan",
    // "inf" or hexadecimal forms.
    double Real() {
        std::string t = Token();
        if (failed) return 0;
        size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
        size_t digits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
        if (i < t.size() && t[i] == '.') {
            ++i;
            while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
        }
        if (digits > 0 && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
            ++i;
            if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
            size_t expDigits = 0;
            while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++expDigits;
            if (expDigits == 0) digits = 0;
        }
        if (digits == 0 || i != t.size()) {
            failed = true;
            return 0;
        }
        double value = std::strtod(t.c_str(), nullptr);
        if (!std::isfinite(value)) failed = true;
        return value;
    }

    // A count within 0..capacity; anything else refuses the file.
    int Count(int capacity) {
        long n = Integer();
        if (n < 0 || n > capacity) failed = true;
        return failed ? 0 : static_cast<int>(n);
    }
};

} // namespace

std::string FormatWork(const Work& w) {
    std::string out;
    out.reserve(4096);
    Line(out, "ZUBEN work:         ", "");
    Line(out, "name              : ", w.mapName.substr(0, MapNameLength));
    Line(out, "size (in kB)      : ", FormatFixed(w.sequenceSize, 7, 3));
    Line(out, "last pos (0<x<1)  : ", FormatFixed(w.lastPosition, 6, 4));
    Line(out, "circular sequence : ", w.circular ? "TRUE" : "FALSE");
    Line(out, "Number of lanes   : ", FormatInteger(w.laneCount));
    for (int i = 1; i <= w.laneCount; ++i) {
        const Lane& lane = w.lanes[i];
        Line(out, "lane              : ", lane.name.substr(0, LaneNameLength));
        Line(out, "  No of enzymes   : ", FormatInteger(lane.enzymeCount));
        std::string list;
        for (int k = 1; k <= lane.enzymeCount; ++k)
            list += FormatInteger(lane.enzymeIndexes[k], 2) + " ";
        Line(out, "  what enzymes    : ", list);
        Line(out, "  No of fragments : ", FormatInteger(lane.observedCount));
        list.clear();
        for (int k = 1; k <= lane.observedCount; ++k) {
            AppendFixed(list, lane.observed[k], 7, 3);
            list += ' ';
        }
        Line(out, "  what fragments  : ", list);
    }
    Line(out, "Total enzymes     : ", FormatInteger(w.enzymeCount));
    for (int e = 1; e <= w.enzymeCount; ++e) {
        const MapEnzyme& enzyme = w.enzymes[e];
        Line(out, "Enzyme            : ", enzyme.name.substr(0, EnzymeNameLength));
        Line(out, "  Abbreviation    : ", std::string(1, enzyme.letter));
        Line(out, "  No. of cuts     : ", FormatInteger(enzyme.cutCount));
        std::string list;
        for (int k = 1; k <= enzyme.cutCount; ++k) {
            AppendFixed(list, enzyme.cuts[k], 6, 4);
            list += ' ';
        }
        Line(out, "  what cuts       : ", list);
    }
    return out;
}

LoadStatus ParseWork(const std::string& text, Work& into) {
    Reader r;
    r.lines = SplitTextLines(text);
    if (r.AtEnd() || r.Current().substr(0, 80).find(Header) == std::string::npos)
        return LoadStatus::NoHeader;
    r.NextLine();

    // A scratch copy: the real Work changes only once the whole file has been read.
    Work scratch = into;
    Work& w = scratch;

    r.SkipLabel();
    w.mapName = r.Text(MapNameLength);
    r.NextLine();
    r.SkipLabel();
    w.sequenceSize = r.Real();
    r.NextLine();
    r.SkipLabel();
    w.lastPosition = r.Real();
    r.NextLine();
    r.SkipLabel();
    std::string flag = TrimmedOfBlanks(r.Text(std::string::npos));
    w.circular = flag == "TRUE" || flag == "true";
    r.NextLine();
    r.SkipLabel();
    w.laneCount = r.Count(MaxLanes);
    r.NextLine();
    for (int i = 1; i <= w.laneCount && !r.failed; ++i) {
        Lane& lane = w.lanes[i];
        r.SkipLabel();
        lane.name = r.Text(LaneNameLength);
        r.NextLine();
        r.SkipLabel();
        lane.enzymeCount = r.Count(MaxLaneEnzymes);
        r.NextLine();
        r.SkipLabel();
        for (int k = 1; k <= lane.enzymeCount && !r.failed; ++k)
            lane.enzymeIndexes[k] = static_cast<int>(r.Integer());
        r.NextLine();
        r.SkipLabel();
        lane.observedCount = r.Count(MaxFragments);
        r.NextLine();
        r.SkipLabel();
        for (int k = 1; k <= lane.observedCount && !r.failed; ++k) lane.observed[k] = r.Real();
        r.NextLine();
        lane.calculatedCount = 0;
        lane.calculatedTruncated = false;
        w.laneWeights[i] = 1.0;
    }
    r.SkipLabel();
    w.enzymeCount = r.Count(MaxMapEnzymes);
    r.NextLine();
    for (int e = 1; e <= w.enzymeCount && !r.failed; ++e) {
        MapEnzyme& enzyme = w.enzymes[e];
        r.SkipLabel();
        enzyme.name = r.Text(EnzymeNameLength);
        r.NextLine();
        r.SkipLabel();
        std::string letter = r.Text(1);
        enzyme.letter = letter.empty() ? ' ' : letter[0];
        r.NextLine();
        r.SkipLabel();
        enzyme.cutCount = r.Count(MaxCutsPerEnzyme);
        r.NextLine();
        r.SkipLabel();
        for (int k = 1; k <= enzyme.cutCount && !r.failed; ++k) {
            enzyme.cuts[k] = r.Real();
            w.cutFree[e][k] = true;
        }
        r.NextLine();
    }
    if (r.failed) return LoadStatus::Invalid;
    // Lanes are read before the map enzymes, so their enzyme numbers are checked only now.
    for (int i = 1; i <= w.laneCount; ++i)
        for (int k = 1; k <= w.lanes[i].enzymeCount; ++k)
            if (w.lanes[i].enzymeIndexes[k] < 1 || w.lanes[i].enzymeIndexes[k] > w.enzymeCount)
                return LoadStatus::Invalid;
    into = scratch;
    return LoadStatus::Ok;
}

bool SaveWork(const std::string& fileName, int* error) {
    return files::WriteFile(fileName, FormatWork(work), error);
}

LoadStatus LoadWork(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return LoadStatus::Unreadable;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return LoadStatus::Unreadable;
    return ParseWork(text.str(), work);
}
