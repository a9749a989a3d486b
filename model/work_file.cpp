// Writer and reader of the work file (format in work_file.h).
#include "model/work_file.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "model/text_lines.h"
#include "platform/file_reading.h"
#include "platform/files.h"
#include "platform/number_text.h"

namespace {

constexpr int LabelWidth = 20;
constexpr int SizeDecimals = 3;     // sizes in kB: "  2.686"
constexpr int PositionDecimals = 4; // positions on the sequence: "0.1500"
constexpr const char* Header = "ZUBEN work:";
constexpr const char* LineEnd = "\r\n";

void Line(std::string& out, const char* label, const std::string& value) {
    out += label;
    out += value;
    out += LineEnd;
}

// A problem at a line (counted from 1) of the file, or of the file as a whole (line 0).
Problem AtLine(int line, const std::string& reason) {
    return Fail(ProblemCode::Invalid,
                line <= 0 ? reason : "line " + std::to_string(line) + ": " + reason);
}

// True when value is finite and its fixed-point text at decimals is at most MaxNumberWidth wide.
bool FitsNumberWidth(double value, int decimals) {
    return std::isfinite(value) &&
           FormatFixed(value, 0, decimals).size() <= static_cast<size_t>(MaxNumberWidth);
}

Problem NoHeaderProblem() {
    return Fail(ProblemCode::NoHeader, std::string("line 1: no \"") + Header + "\" header");
}

// Reading cursor over the lines of the file. The first read that finds the file cut short, or
// a value that is not a number, sets `failed` with the line and the reason; the caller then
// refuses the whole file.
struct Reader {
    std::vector<std::string> lines;
    size_t line = 0;   // current line
    size_t column = 0; // current column in it
    bool failed = false;
    std::string where = "the map settings"; // the part being read, for "file ends inside ..."
    Problem problem;

    const std::string& Current() const { return lines[line]; }
    bool AtEnd() const { return line >= lines.size(); }

    void Fail(const std::string& reason, bool atLine = true) {
        if (failed) return;
        failed = true;
        problem = AtLine(atLine ? static_cast<int>(line) + 1 : 0, reason);
    }
    void FailAtEnd() { Fail("file ends inside " + where, false); }

    // Starts the next line; the rest of the current one is skipped.
    void NextLine() {
        if (!AtEnd()) ++line;
        column = 0;
    }

    // Skips the label: exactly the next 20 characters, or fewer if the line ends sooner.
    void SkipLabel() {
        if (AtEnd()) {
            FailAtEnd();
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
            FailAtEnd();
            return {};
        }
        const std::string& s = Current();
        size_t start = column;
        while (column < s.size() && static_cast<unsigned char>(s[column]) > ' ' &&
               s[column] != 127)
            ++column;
        return s.substr(start, column - start);
    }

    void NotANumber(const std::string& text) {
        // A damaged file may hold anything: the text quoted is cut short.
        Fail("not a number: '" + text.substr(0, 20) + "'");
    }

    // An integer of at most 9 characters (sign included).
    long Integer() {
        std::string t = Token();
        if (failed) return 0;
        long value = 0;
        if (!ParseInteger(t, value, -99999999, 999999999)) {
            NotANumber(t);
            return 0;
        }
        return value;
    }

    // A decimal real (sign, digits with an optional point, optional exponent) that the format
    // holds: its fixed-point text at the file's decimals is at most MaxNumberWidth characters
    // wide. what and most name it and its limit in the refusal.
    double Bounded(int decimals, const char* what, const char* most) {
        std::string t = Token();
        if (failed) return 0;
        double value = 0;
        if (!ParseReal(t, value)) {
            NotANumber(t);
            return 0;
        }
        if (!FitsNumberWidth(value, decimals)) {
            Fail(std::string(what) + " too large: '" + t.substr(0, 20) + "' (at most " + most +
                 ")");
            return 0;
        }
        return value;
    }
    double Size() { return Bounded(SizeDecimals, "size", "999999.999 kB"); }
    double Position() { return Bounded(PositionDecimals, "position", "99999.9999"); }

    // A count within 0..capacity; anything else refuses the file.
    int Count(int capacity, const char* what) {
        long n = Integer();
        if (!failed && (n < 0 || n > capacity))
            Fail(std::to_string(n) + " " + what + ", at most " + std::to_string(capacity));
        return failed ? 0 : static_cast<int>(n);
    }
};

} // namespace

bool SizeFitsWorkFile(double size) {
    return FitsNumberWidth(size, SizeDecimals);
}

std::string FormatWork(const Work& w) {
    std::string out;
    out.reserve(4096);
    Line(out, "ZUBEN work:         ", "");
    Line(out, "name              : ", w.mapName.substr(0, MapNameLength));
    Line(out, "size (in kB)      : ", FormatFixed(w.sequenceSize, 7, SizeDecimals));
    Line(out, "last pos (0<x<1)  : ", FormatFixed(w.lastPosition, 6, PositionDecimals));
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
            AppendFixed(list, lane.observed[k], 7, SizeDecimals);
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
            // A circle is written with its cuts in 0..1 (whole turns taken off): the same map,
            // where an optimised one may have turned past the origin. A linear map's cuts are
            // written as they stand, so a cut outside the sequence is still seen as one.
            double cut = w.circular ? NormalisePosition(enzyme.cuts[k], true) : enzyme.cuts[k];
            AppendFixed(list, cut, 6, PositionDecimals);
            list += ' ';
        }
        Line(out, "  what cuts       : ", list);
    }
    return out;
}

bool HasWorkHeader(std::string_view firstLine) {
    return firstLine.substr(0, 80).find(Header) != std::string_view::npos;
}

Problem ParseWork(const std::string& text, Work& into) {
    Reader r;
    r.lines = SplitTextLines(text);
    if (r.AtEnd() || !HasWorkHeader(r.Current())) return NoHeaderProblem();
    r.NextLine();

    // A scratch copy: the real Work changes only once the whole file has been read.
    Work scratch = into;
    Work& w = scratch;

    r.SkipLabel();
    w.mapName = r.Text(MapNameLength);
    r.NextLine();
    r.SkipLabel();
    w.sequenceSize = r.Size();
    r.NextLine();
    r.SkipLabel();
    w.lastPosition = r.Position();
    r.NextLine();
    r.SkipLabel();
    std::string flag = TrimmedOfBlanks(r.Text(std::string::npos));
    w.circular = flag == "TRUE" || flag == "true";
    r.NextLine();
    r.SkipLabel();
    w.laneCount = r.Count(MaxLanes, "lanes");
    r.NextLine();
    int enzymeListLine[MaxLanes + 1] = {}; // where each lane names its enzymes
    for (int i = 1; i <= w.laneCount && !r.failed; ++i) {
        Lane& lane = w.lanes[i];
        r.where = "lane " + std::to_string(i);
        r.SkipLabel();
        lane.name = r.Text(LaneNameLength);
        r.NextLine();
        r.SkipLabel();
        lane.enzymeCount = r.Count(MaxLaneEnzymes, "enzymes in a lane");
        r.NextLine();
        r.SkipLabel();
        enzymeListLine[i] = static_cast<int>(r.line) + 1;
        for (int k = 1; k <= lane.enzymeCount && !r.failed; ++k)
            lane.enzymeIndexes[k] = static_cast<int>(r.Integer());
        r.NextLine();
        r.SkipLabel();
        lane.observedCount = r.Count(MaxFragments, "fragments");
        r.NextLine();
        r.SkipLabel();
        for (int k = 1; k <= lane.observedCount && !r.failed; ++k)
            lane.observed[k] = r.Size();
        r.NextLine();
        lane.calculatedCount = 0;
        lane.calculatedLeftOut = 0;
        w.laneWeights[i] = 1.0;
    }
    r.where = "the enzyme list";
    r.SkipLabel();
    w.enzymeCount = r.Count(MaxMapEnzymes, "enzymes");
    r.NextLine();
    for (int e = 1; e <= w.enzymeCount && !r.failed; ++e) {
        MapEnzyme& enzyme = w.enzymes[e];
        r.where = "enzyme " + std::to_string(e);
        r.SkipLabel();
        enzyme.name = r.Text(EnzymeNameLength);
        r.NextLine();
        r.SkipLabel();
        std::string letter = r.Text(1);
        enzyme.letter = letter.empty() ? ' ' : letter[0];
        r.NextLine();
        r.SkipLabel();
        enzyme.cutCount = r.Count(MaxCutsPerEnzyme, "cuts");
        r.NextLine();
        r.SkipLabel();
        for (int k = 1; k <= enzyme.cutCount && !r.failed; ++k) {
            enzyme.cuts[k] = r.Position();
            w.cutFree[e][k] = true;
        }
        r.NextLine();
    }
    if (r.failed) return r.problem;
    // Lanes are read before the map enzymes, so their enzyme numbers are checked only now.
    for (int i = 1; i <= w.laneCount; ++i)
        for (int k = 1; k <= w.lanes[i].enzymeCount; ++k) {
            int index = w.lanes[i].enzymeIndexes[k];
            if (index < 1 || index > w.enzymeCount)
                return AtLine(enzymeListLine[i], "lane " + std::to_string(i) + " names enzyme " +
                                                     std::to_string(index) + ", the map has " +
                                                     std::to_string(w.enzymeCount));
        }
    into = scratch;
    return {};
}

Problem SaveWork(const Work& w, const std::string& fileName) {
    return files::WriteFile(fileName, FormatWork(w));
}

Problem LoadWork(Work& into, const std::string& fileName) {
    std::string text;
    Problem problem = files::ReadWholeFile(fileName, text, MaxWorkFileBytes, HasWorkHeader);
    if (problem.code == ProblemCode::NoHeader) return NoHeaderProblem();
    if (problem.code == ProblemCode::TooLarge)
        return Fail(ProblemCode::TooLarge, "far larger than a work file (at most " +
                                               std::to_string(MaxWorkFileBytes / 1024) +
                                               " kB are read)");
    if (problem) return problem;
    return ParseWork(text, into);
}

bool IsInvalidWorkFile(const Problem& problem) {
    return problem.code == ProblemCode::NoHeader || problem.code == ProblemCode::Invalid ||
           problem.code == ProblemCode::TooLarge;
}
