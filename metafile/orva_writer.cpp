// Writer of ORVA metafiles: formatting of record and continuation lines, and the file itself.
#include "metafile/orva_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace orva {

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view ContinuationId = "*   ";
constexpr char CtrlZ = 26;

void AppendNumbers(std::string& line, std::initializer_list<long> numbers) {
    bool first = true;
    for (long value : numbers) {
        if (!first) line += ' ';
        first = false;
        char digits[24];
        auto result = std::to_chars(digits, digits + sizeof digits, value);
        line.append(digits, result.ptr);
    }
}

// The 4-character identifier field and the separator blank.
void AppendIdentifier(std::string& line, std::string_view id) {
    std::string_view field = id.substr(0, 4);
    line.append(field);
    line.append(4 - field.size(), ' ');
    line += ' ';
}

void WriteLine(OrvaWriter& writer, const std::string& line) {
    std::FILE* file = writer.output.file;
    if (writer.failed || file == nullptr) return;
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) writer.failed = true;
}

} // namespace

long Signed(long value) {
    return std::clamp(value, -32768L, 32767L);
}
long Unsigned(long value) {
    return std::clamp(value, 0L, 65535L);
}
long PaletteValue(long value) {
    return std::clamp(value, -128L, 127L);
}
long PatternByte(long value) {
    return std::clamp(value, 0L, 255L);
}

std::string FormatRecord(std::string_view id, std::initializer_list<long> numbers) {
    std::string line;
    AppendIdentifier(line, id);
    AppendNumbers(line, numbers);
    line += LineEnd;
    return line;
}

std::string FormatContinuation(std::initializer_list<long> numbers) {
    return FormatRecord(ContinuationId, numbers);
}

std::string FormatContinuationText(std::string_view text) {
    std::string line;
    AppendIdentifier(line, ContinuationId);
    // A CR or LF would end the line early and a Ctrl-Z the whole file for a reader, so each is
    // written as a blank (the font draws CR and LF as blanks anyway).
    for (char c : text)
        line += (c == '\r' || c == '\n' || c == CtrlZ) ? ' ' : c;
    line += LineEnd;
    return line;
}

bool OpenWriter(OrvaWriter& writer, const std::string& path) {
    writer = OrvaWriter{};
    writer.failed = !files::OpenOutput(writer.output, path);
    return !writer.failed;
}

bool WriterOpen(const OrvaWriter& writer) {
    return writer.output.file != nullptr;
}

void WriteRecord(OrvaWriter& writer, std::string_view id, std::initializer_list<long> numbers) {
    WriteLine(writer, FormatRecord(id, numbers));
}

void WriteContinuation(OrvaWriter& writer, std::initializer_list<long> numbers) {
    WriteLine(writer, FormatContinuation(numbers));
}

void WriteContinuationText(OrvaWriter& writer, std::string_view text) {
    WriteLine(writer, FormatContinuationText(text));
}

bool CloseWriter(OrvaWriter& writer) {
    bool ok = false;
    if (writer.output.file != nullptr && !writer.failed)
        ok = files::FinishOutput(writer.output);
    else
        files::AbandonOutput(writer.output);
    writer = OrvaWriter{};
    return ok;
}

} // namespace orva
