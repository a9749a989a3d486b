// What the sequence readers share: the bases of a line, the format of a file by its first
// bytes, and reading a file of any format.
#include "sequence/sequence.h"

#include <cstdio>

#include "sequence/iupac.h"
#include "sequence/limits.h"
#include "sequence/text_reading.h"

namespace {

// A character as a message shows it: 'X', or its code when it does not print.
std::string Shown(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7F) return std::string("'") + c + "'";
    char code[16];
    std::snprintf(code, sizeof code, "byte 0x%02X", u);
    return code;
}

// The file's name without its folder and its last extension.
std::string Stem(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

bool IsSnapGene(std::string_view bytes) {
    return bytes.size() >= 13 && bytes[0] == '\x09' && bytes.substr(5, 8) == "SnapGene";
}

} // namespace

const char* SequenceFormatName(SequenceFormat format) {
    switch (format) {
    case SequenceFormat::Fasta:
        return "FASTA";
    case SequenceFormat::GenBank:
        return "GenBank";
    case SequenceFormat::Embl:
        return "EMBL";
    case SequenceFormat::SnapGene:
        return "SnapGene";
    case SequenceFormat::Plain:
        break;
    }
    return "plain sequence";
}

SequenceFormat DetectSequenceFormat(std::string_view text) {
    if (IsSnapGene(text)) return SequenceFormat::SnapGene;
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return SequenceFormat::Plain;
    std::string_view start = text.substr(first);
    if (start.front() == '>') return SequenceFormat::Fasta;
    if (start.rfind("LOCUS", 0) == 0) return SequenceFormat::GenBank;
    if (start.rfind("ID ", 0) == 0 || start.rfind("ID\t", 0) == 0) return SequenceFormat::Embl;
    return SequenceFormat::Plain;
}

Problem AppendBases(std::string_view line, int lineNumber, std::string& bases) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        std::uint8_t set = BaseSet(c);
        if (set != 0) {
            bases += LetterOfSet(set);
        } else if (!(c == ' ' || c == '\t' || c == '\r' || c == '\n' || (c >= '0' && c <= '9'))) {
            return LineProblem(lineNumber, "column " + std::to_string(i + 1) + ": " + Shown(c) +
                                               " is not a base (A, C, G, T or an IUPAC "
                                               "ambiguity code)");
        }
    }
    return {};
}

Problem ParsePlainSequence(std::string_view text, Sequence& into) {
    std::string bases;
    bases.reserve(text.size());
    LineCursor lines{text};
    std::string_view line;
    while (NextLine(lines, line))
        if (Problem problem = AppendBases(line, lines.number, bases)) return problem;
    if (bases.empty()) return Fail(ProblemCode::Invalid, "no bases in the file");
    into.bases = std::move(bases);
    into.topology = Topology::Unknown;
    into.topologyIsHint = false;
    into.recordCount = into.recordNumber = 1;
    return {};
}

Problem ReadSequenceFile(const std::string& path, const RecordChoice& choice, Sequence& into) {
    std::string text;
    if (Problem problem = ReadTextFile(path, MaxSequenceFileBytes, text)) return problem;
    // The byte order mark Windows editors put in front of a UTF-8 text is no part of it.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    if (text.size() >= 2 && text[0] == '\x1f' && text[1] == '\x8b')
        return Fail(ProblemCode::Unsupported,
                    path + ": is compressed with gzip; unpack it first (gunzip)");
    Sequence read;
    read.name = Stem(path);
    SequenceFormat format = DetectSequenceFormat(text);
    Problem problem;
    switch (format) {
    case SequenceFormat::Fasta:
        problem = ParseFasta(text, choice, read);
        break;
    case SequenceFormat::GenBank:
        problem = ParseGenBank(text, choice, read);
        break;
    case SequenceFormat::Embl:
        problem = ParseEmbl(text, choice, read);
        break;
    case SequenceFormat::SnapGene:
        problem = ParseSnapGene(text, read);
        break;
    case SequenceFormat::Plain:
        problem = ParsePlainSequence(text, read);
        break;
    }
    if (problem) return Within(path + " (" + SequenceFormatName(format) + ")", problem);
    into = std::move(read);
    return {};
}
