// The FASTA reader: ">NAME description" header lines, each followed by the lines of its bases;
// ";" comment lines; a header word "circular" taken as a hint of the topology. One pass over
// the text; only the chosen record's bases are kept.
#include <cctype>

#include "sequence/records.h"
#include "sequence/sequence.h"
#include "sequence/text_reading.h"

namespace {

// True when the header holds the word "circular" (words: runs of letters and digits), not
// denied by the word before it ("non-circular", "not circular").
bool SaysCircular(std::string_view header) {
    std::size_t i = 0;
    std::string_view previous;
    while (i < header.size()) {
        while (i < header.size() && !std::isalnum(static_cast<unsigned char>(header[i])))
            ++i;
        std::size_t start = i;
        while (i < header.size() && std::isalnum(static_cast<unsigned char>(header[i])))
            ++i;
        const std::string_view word = header.substr(start, i - start);
        if (SameLetters(word, "circular") && !SameLetters(previous, "non") &&
            !SameLetters(previous, "not"))
            return true;
        previous = word;
    }
    return false;
}

} // namespace

Problem ParseFasta(std::string_view text, const RecordChoice& choice, Sequence& into) {
    RecordPicker picker;
    picker.choice = choice;
    Sequence read;
    bool reading = false; // inside the chosen record
    int headerLine = 0;
    LineCursor lines{text};
    std::string_view line;
    while (NextLine(lines, line)) {
        if (!line.empty() && line.front() == '>') {
            std::string_view header = Trimmed(line.substr(1));
            std::string_view name = header.substr(0, header.find_first_of(" \t"));
            reading = StartRecord(picker, name);
            if (reading) {
                read.name = std::string(name);
                read.topology = SaysCircular(header) ? Topology::Circular : Topology::Unknown;
                read.topologyIsHint = read.topology == Topology::Circular;
                headerLine = lines.number;
                if (picker.count == 1) read.bases.reserve(text.size());
            }
            continue;
        }
        if (!line.empty() && line.front() == ';') continue;
        if (picker.count == 0) {
            if (!Trimmed(line).empty())
                return LineProblem(lines.number, "a FASTA file starts with a '>' header line");
            continue;
        }
        if (reading)
            if (Problem problem = AppendBases(line, lines.number, read.bases)) return problem;
    }
    if (picker.chosen == 0) return NoRecordChosen(picker, "FASTA records");
    if (read.bases.empty())
        return LineProblem(headerLine, "record '" + read.name + "' has no bases");
    NoteRecords(picker, read);
    into = std::move(read);
    return {};
}
