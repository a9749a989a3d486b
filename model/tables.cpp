// The enzyme and marker tables: reading and parsing their text files.
#include "model/tables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/file_reading.h"
#include "platform/number_text.h"

namespace {

// Comments and empty lines (blanks only count as empty) stand between entries.
bool IsFiller(const std::string& line) {
    return line.empty() || line[0] == ';' || line.find_first_not_of(" \t") == std::string::npos;
}

// A count: a decimal integer, 0 when the text is none.
int CountValue(const std::string& line) {
    int value = 0;
    return ParseInteger(TrimmedOfBlanks(line), value, -32768, 32767) ? value : 0;
}

// A real number in decimal notation with an optional exponent, 0 when the text is none. A size
// beyond the range of a real number is no number either: inf must not reach the drawing and
// calibration code.
double RealValue(const std::string& line) {
    double value = 0.0;
    return ParseReal(TrimmedOfBlanks(line), value) ? value : 0.0;
}

char LetterOf(const std::string& line) {
    return line.empty() ? ' ' : line[0];
}

std::string NameOf(const std::string& header, int length) {
    return header.size() >= std::size_t(TableNameColumn)
               ? header.substr(TableNameColumn - 1, length)
               : "";
}

// Walks the entries of a table file. Each entry starts at a header line; the reader stops
// at the last line of the file, so a header on the last line starts no entry.
struct EntryWalk {
    const std::vector<std::string>& lines;
    std::size_t current = 0; // the line looked at now

    // Skips comments from line `from` on; true while an entry may start at `current`.
    bool SkipFillerFrom(std::size_t from) {
        if (from >= lines.size()) {
            return false;
        }
        current = from;
        while (IsFiller(lines[current]) && current + 1 < lines.size()) {
            ++current;
        }
        return current + 1 < lines.size();
    }
};

// Parses the entries; readEntry reads one entry whose header is at line `header` and
// returns the index of its last line, or lines.size() when the file ends inside it.
template <typename ReadEntry>
Problem ParseEntries(const std::string& text, const std::string& keyword,
                     const std::string& formatMessage, const std::string& overflowMessage,
                     std::string& note, ReadEntry readEntry) {
    std::vector<std::string> lines = SplitTextLines(text);
    EntryWalk walk{lines};
    bool overflow = false;
    note.clear();
    bool more = walk.SkipFillerFrom(0);
    while (more) {
        const std::string& header = lines[walk.current];
        if (header.find(keyword) == std::string::npos)
            return Fail(ProblemCode::Invalid, formatMessage);
        std::size_t last = readEntry(lines, walk.current, overflow);
        if (last >= lines.size()) // the file ends inside the entry
            return Fail(ProblemCode::Invalid, formatMessage);
        more = walk.SkipFillerFrom(last + 1);
    }
    if (overflow) note = overflowMessage;
    return {};
}

// Reads a table file: a refusal names the table and the file ("marker-table: x.mrk not found").
template <typename Table, typename Parse>
Problem ReadTable(const std::string& fileName, const char* label, Table& table, std::string& note,
                  Parse parse) {
    note.clear();
    std::string text;
    if (Problem problem = files::ReadWholeFile(fileName, text, MaxTableFileBytes)) {
        table = Table{};
        return Fail(problem.code, std::string(label) + ": " + fileName + " " + problem.reason);
    }
    return parse(text, fileName, table, note);
}

} // namespace

Problem ParseEnzymeTable(const std::string& text, const std::string& fileName, EnzymeTable& table,
                         std::string& note) {
    EnzymeTable parsed;
    auto readEntry = [&parsed](const std::vector<std::string>& lines, std::size_t header,
                               bool& overflow) -> std::size_t {
        if (header + 1 >= lines.size()) {
            return lines.size();
        }
        if (parsed.count == MaxTableEnzymes) {
            overflow = true;
        } else {
            EnzymeEntry& entry = parsed.entries[++parsed.count];
            entry.name = NameOf(lines[header], EnzymeNameColumns);
            entry.letter = LetterOf(lines[header + 1]);
        }
        return header + 1;
    };
    Problem problem =
        ParseEntries(text, "ZUBEN enzyme:", "invalid enzyme-table format: " + fileName,
                     "enzyme-table: " + fileName + ": only the first " +
                         std::to_string(MaxTableEnzymes) + " enzymes are kept",
                     note, readEntry);
    table = problem ? EnzymeTable{} : parsed;
    return problem;
}

Problem ParseMarkerTable(const std::string& text, const std::string& fileName, MarkerTable& table,
                         std::string& note) {
    MarkerTable parsed;
    auto readEntry = [&parsed](const std::vector<std::string>& lines, std::size_t header,
                               bool& overflow) -> std::size_t {
        if (header + 2 >= lines.size()) {
            return lines.size();
        }
        int bands = CountValue(lines[header + 2]);
        std::size_t last = header + 2 + std::size_t(bands > 0 ? bands : 0);
        if (last >= lines.size()) {
            return lines.size();
        }
        if (parsed.count == MaxMarkers) {
            overflow = true;
            return last;
        }
        Marker& marker = parsed.markers[++parsed.count];
        marker.name = NameOf(lines[header], TableNameLength);
        marker.letter = LetterOf(lines[header + 1]);
        marker.bandCount = 0;
        for (int i = 1; i <= bands; ++i) {
            if (marker.bandCount == MaxMarkerBands) {
                overflow = true;
                break;
            }
            marker.bands[++marker.bandCount] = RealValue(lines[header + 2 + i]);
        }
        return last;
    };
    Problem problem = ParseEntries(
        text, "ZUBEN marker:", "invalid marker-table format: " + fileName,
        "marker-table: " + fileName + ": only the first " + std::to_string(MaxMarkers) +
            " markers and " + std::to_string(MaxMarkerBands) + " bands per marker are kept",
        note, readEntry);
    table = problem ? MarkerTable{} : parsed;
    return problem;
}

Problem ReadMarkerTable(const std::string& fileName, MarkerTable& table, std::string& note) {
    return ReadTable(fileName, "marker-table", table, note, ParseMarkerTable);
}

Problem ReadEnzymeTable(const std::string& fileName, EnzymeTable& table, std::string& note) {
    return ReadTable(fileName, "enzyme-table", table, note, ParseEnzymeTable);
}
