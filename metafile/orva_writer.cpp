// Writer of ORVA metafiles: formatting of record and continuation lines, and the file itself.
#include "metafile/orva_writer.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace orva {

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view ContinuationId = "*   ";
constexpr char CtrlZ = 26;

// The numbers, each held in the range of its kind (those beyond the kinds given as Signed).
void AppendNumbers(std::string& line, const ArgumentList& kinds,
                   std::initializer_list<long> numbers) {
    int i = 0;
    for (long value : numbers) {
        if (i > 0) line += ' ';
        ArgumentKind kind = i < kinds.count ? kinds.kinds[i] : ArgumentKind::Signed;
        ++i;
        char digits[24];
        auto result = std::to_chars(digits, digits + sizeof digits, HeldInRange(kind, value));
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

std::string FormatLine(std::string_view id, const ArgumentList& kinds,
                       std::initializer_list<long> numbers) {
    std::string line;
    AppendIdentifier(line, id);
    AppendNumbers(line, kinds, numbers);
    line += LineEnd;
    return line;
}

void WriteLine(OrvaWriter& writer, const std::string& line) {
    if (writer.text != nullptr) {
        if (!writer.problem) writer.text->append(line);
        return;
    }
    std::FILE* file = writer.output.file;
    if (writer.problem || file == nullptr) return;
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size())
        writer.problem =
            Fail(ProblemCode::CannotWrite, files::WriteErrorText(errno != 0 ? errno : EIO));
}

// A record given another count of numbers than its layout: the first such fails the writer.
void WrongCount(OrvaWriter& writer, OrvaRecord record, std::size_t count) {
    if (writer.problem) return;
    std::string name(RecordIdentifier(record));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    writer.problem =
        Fail(ProblemCode::Invalid, name + " given " + std::to_string(count) + " numbers");
}

} // namespace

std::string FormatRecord(OrvaRecord record, std::initializer_list<long> numbers) {
    const RecordLayout& layout = LayoutOf(record);
    return FormatLine(layout.identifier, layout.arguments, numbers);
}

std::string FormatContinuation(OrvaRecord record, std::initializer_list<long> numbers) {
    return FormatLine(ContinuationId, ContinuationArguments(LayoutOf(record).continuation),
                      numbers);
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

Problem OpenWriter(OrvaWriter& writer, const std::string& path) {
    writer = OrvaWriter{};
    writer.problem = files::OpenOutput(writer.output, path);
    return writer.problem;
}

void OpenWriterOnText(OrvaWriter& writer, std::string& text) {
    writer = OrvaWriter{};
    writer.text = &text;
}

bool WriterOpen(const OrvaWriter& writer) {
    return writer.output.file != nullptr || writer.text != nullptr;
}

void WriteRecord(OrvaWriter& writer, OrvaRecord record, std::initializer_list<long> numbers) {
    if (static_cast<int>(numbers.size()) != LayoutOf(record).arguments.count)
        WrongCount(writer, record, numbers.size());
    WriteLine(writer, FormatRecord(record, numbers));
}

void WriteContinuation(OrvaWriter& writer, OrvaRecord record, std::initializer_list<long> numbers) {
    ArgumentList kinds = ContinuationArguments(LayoutOf(record).continuation);
    if (static_cast<int>(numbers.size()) != kinds.count) WrongCount(writer, record, numbers.size());
    WriteLine(writer, FormatContinuation(record, numbers));
}

void WriteContinuationText(OrvaWriter& writer, std::string_view text) {
    WriteLine(writer, FormatContinuationText(text));
}

Problem CloseWriter(OrvaWriter& writer) {
    Problem problem = writer.problem;
    if (writer.text == nullptr && writer.output.file != nullptr && !problem) {
        problem = files::FinishOutput(writer.output);
    } else if (writer.text == nullptr) {
        files::AbandonOutput(writer.output);
        if (!problem) problem = Fail(ProblemCode::Invalid, "no metafile open");
    }
    writer = OrvaWriter{};
    return problem;
}

} // namespace orva
