// OrvaReader: streaming, line-counting reader of ORVA metafiles (format in orva_reader.h).
#include "metafile/orva_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "platform/number_text.h"

namespace orva {

namespace {

// Size of one file read. Text input does not use it: its buffer is as long as the text.
constexpr std::size_t BufferSize = 1 << 16;
constexpr int CtrlZ = 26;
constexpr std::size_t MaxNumberText = 40; // longer "numbers" are unreadable anyway

// The next byte, or -1 at the end (physical end or Ctrl-Z, which ends the file for good).
int Peek(OrvaReader& r) {
    if (r.ended) return -1;
    // Refill only once every buffered byte is used. Text input has no file, so filled stays 0 and
    // the reader ends here.
    if (r.position >= r.filled) {
        r.position = 0;
        r.filled = 0;
        if (r.file != nullptr) {
            if (r.buffer.size() < BufferSize) r.buffer.resize(BufferSize);
            r.filled = std::fread(r.buffer.data(), 1, r.buffer.size(), r.file);
        }
        if (r.filled == 0) {
            r.ended = true;
            return -1;
        }
    }
    // Going through unsigned char keeps bytes 128 to 255 positive. As negative values they would
    // pass for the end, since callers test c < 0.
    int c = static_cast<unsigned char>(r.buffer[r.position]);
    // Position stays on the Ctrl-Z, and `ended` makes every later Peek return -1, so bytes after
    // it are not delivered.
    if (c == CtrlZ) {
        r.ended = true;
        return -1;
    }
    return c;
}

// Has no bounds check of its own: call it only after Peek has returned a byte.
void Advance(OrvaReader& r) {
    ++r.position;
}

bool IsLineEnd(int c) {
    return c == '\r' || c == '\n';
}

// Consumes the line end at the current position (CR, CR LF or LF) and counts the line.
void ConsumeLineEnd(OrvaReader& r) {
    int c = Peek(r);
    Advance(r);
    // This Peek may refill the buffer, so a CR LF pair split between two reads still counts as one
    // line.
    if (c == '\r' && Peek(r) == '\n') Advance(r);
    ++r.LCOUNT;
}

// Blanks and control characters in front of a number, line ends included.
void SkipSeparators(OrvaReader& r) {
    for (int c = Peek(r); c >= 0 && (c <= ' ' || c == 127); c = Peek(r)) {
        if (IsLineEnd(c)) {
            ConsumeLineEnd(r);
        } else {
            Advance(r);
        }
    }
}

// The characters of the next number: up to the next blank or control character. Sets
// `complete` to false when the text was longer than any number can be.
std::string ReadNumberText(OrvaReader& r, bool& complete) {
    SkipSeparators(r);
    std::string text;
    complete = true;
    // Characters past the limit are dropped but still consumed, so the next read does not start in
    // the middle of this text.
    for (int c = Peek(r); c > ' ' && c != 127; c = Peek(r)) {
        if (text.size() < MaxNumberText) {
            text.push_back(static_cast<char>(c));
        } else {
            complete = false;
        }
        Advance(r);
    }
    return text;
}

void Fail(OrvaReader& r, const std::string& text) {
    // The first failure wins, so the line and text reported belong to the number that stopped the
    // reading.
    if (r.failed) return;
    r.failed = true;
    // ReadNumberText stops in front of the line end, so LCOUNT still names the line holding the
    // bad text.
    r.failedLine = r.LCOUNT;
    r.failedText = text;
}

std::size_t Digits(std::string_view text, std::size_t at) {
    std::size_t n = 0;
    while (at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9')
        ++n;
    return n;
}


} // namespace

OrvaReader::~OrvaReader() {
    CloseOrvaReader(*this);
}

// Leaves file and buffer alone. It must follow CloseOrvaReader, which sets `ended`; in the reverse
// order the reader would start at its end.
static void Reset(OrvaReader& r) {
    r.position = 0;
    r.filled = 0;
    r.ended = false;
    r.LCOUNT = 1;
    r.ID.clear();
    r.failed = false;
    r.failedLine = 0;
    r.failedText.clear();
}

Problem OpenOrvaReader(OrvaReader& reader, const std::string& path) {
    CloseOrvaReader(reader);
    Reset(reader);
    reader.file = std::fopen(path.c_str(), "rb");
    struct stat info {};
    if (reader.file != nullptr &&
        (fstat(fileno(reader.file), &info) != 0 || S_ISDIR(info.st_mode))) {
        std::fclose(reader.file); // a directory opens on Linux but cannot be read
        reader.file = nullptr;
        // Set after fclose, which may change errno itself; strerror below turns it into the
        // reason.
        errno = EISDIR;
    }
    if (reader.file == nullptr) {
        reader.ended = true;
        return Fail(ProblemCode::Unreadable, std::strerror(errno));
    }
    return {};
}

void OpenOrvaReaderOnText(OrvaReader& reader, std::string_view text) {
    CloseOrvaReader(reader);
    Reset(reader);
    // The text is copied, so the caller's view need not outlive this call.
    reader.buffer.assign(text.begin(), text.end());
    reader.filled = reader.buffer.size();
}

void CloseOrvaReader(OrvaReader& reader) {
    if (reader.file != nullptr) std::fclose(reader.file);
    reader.file = nullptr;
    reader.ended = true;
}

bool AtEnd(OrvaReader& reader) {
    return reader.failed || Peek(reader) < 0;
}

void ReadIdentifier(OrvaReader& reader) {
    reader.ID.clear();
    // Blanks count as part of the field. From "BAR  10" the ID is "BAR ", the fifth character is
    // dropped and the next number read is 10.
    while (reader.ID.size() < 4) {
        int c = Peek(reader);
        if (c < 0 || IsLineEnd(c)) return; // short field: no separator to read either
        reader.ID.push_back(static_cast<char>(c));
        Advance(reader);
    }
    int c = Peek(reader);
    // A line end is left in place; if it were taken as the separator, EndRecord would skip the
    // following line as well.
    if (c >= 0 && !IsLineEnd(c)) Advance(reader); // DUMMYCHAR
}

bool ReadInteger(OrvaReader& reader, long& value) {
    value = 0;
    if (reader.failed) return false;
    bool complete = false;
    std::string text = ReadNumberText(reader, complete);
    // The text is empty only at the end, because SkipSeparators stops at nothing else but a
    // character that belongs to a number text.
    if (text.empty()) return true; // end of file inside a record: missing numbers are 0
    if (!complete || !ParseInteger(text, value)) {
        value = 0;
        Fail(reader, text);
        return false;
    }
    return true;
}

bool ReadNumber(OrvaReader& reader, double& value) {
    value = 0;
    if (reader.failed) return false;
    bool complete = false;
    std::string text = ReadNumberText(reader, complete);
    if (text.empty()) return true;
    // Most numbers are whole: read those without strtod.
    std::size_t at = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    std::size_t digits = Digits(text, at);
    // Fifteen digits stay below 2^53, so the double is exact and whole cannot overflow. "-120"
    // gives at 1 and digits 3, matching its size of 4; "12.5" gives digits 2 against size 4 and
    // goes to ParseRealText.
    if (complete && digits > 0 && digits <= 15 && at + digits == text.size()) {
        long long whole = 0;
        for (std::size_t i = at; i < text.size(); ++i)
            whole = whole * 10 + (text[i] - '0');
        value = static_cast<double>(text[0] == '-' ? -whole : whole);
        return true;
    }
    if (!complete || !ParseRealText(text, value)) {
        value = 0;
        Fail(reader, text);
        return false;
    }
    return true;
}

bool ParseRealText(std::string_view text, double& value) {
    value = 0;
    return text.size() <= MaxNumberText && ParseReal(text, value);
}

bool ReadLineNumbers(OrvaReader& reader, const ArgumentList& kinds, LineNumbers& numbers) {
    numbers = LineNumbers{};
    for (int i = 0; i < kinds.count && i < MaxArguments; ++i) {
        if (IsGeometric(kinds.kinds[i])) {
            // The result can be ignored: after a failure each further read just stores 0, and the
            // return below reports `failed`.
            ReadNumber(reader, numbers.real[i]);
        } else {
            ReadInteger(reader, numbers.whole[i]);
            numbers.real[i] = static_cast<double>(numbers.whole[i]);
        }
    }
    return !reader.failed;
}

bool ReadBoolean(OrvaReader& reader, bool& value) {
    long coded = 0;
    bool ok = ReadInteger(reader, coded);
    value = BO(coded);
    return ok;
}

void EndRecord(OrvaReader& reader) {
    // Number reads leave the line end after the last number unread, so this consumes that line end
    // and not the next line.
    for (int c = Peek(reader); c >= 0; c = Peek(reader)) {
        if (IsLineEnd(c)) {
            ConsumeLineEnd(reader);
            return;
        }
        Advance(reader);
    }
}

void ReadContinuation(OrvaReader& reader) {
    EndRecord(reader);
    std::string record = reader.ID; // the record's identifier stays for its messages
    ReadIdentifier(reader);
    reader.ID = record;
}

std::string ReadText(OrvaReader& reader) {
    std::string text;
    for (int c = Peek(reader); c >= 0 && !IsLineEnd(c); c = Peek(reader)) {
        // Whatever exceeds the limit stays unread on the line until EndRecord skips it.
        if (static_cast<int>(text.size()) >= MaxTextLength) break;
        text.push_back(static_cast<char>(c));
        Advance(reader);
    }
    return text;
}

std::string ReadTextArgument(OrvaReader& reader, long length) {
    // This leaves the current line, so the length must have been read from it beforehand.
    ReadContinuation(reader);
    std::string text = ReadText(reader);
    if (length < 0) length = 0;
    // Only shortens: with length 5 "HELLO WORLD" becomes "HELLO", while with length 20 it keeps
    // its 11 characters unpadded.
    if (static_cast<long>(text.size()) > length) text.resize(static_cast<std::size_t>(length));
    return text;
}

void FormatError(OrvaReader& reader, std::FILE* messages) {
    if (messages != nullptr) {
        std::fprintf(messages, "Format error in ORVA file at line no.%ld ID:%s\n", reader.LCOUNT,
                     reader.ID.c_str());
    }
    // Must come after the message, since it advances LCOUNT to the next line.
    EndRecord(reader);
}

OrvaRecord NextRecord(OrvaReader& reader, std::FILE* messages) {
    // Both branches that do not return finish the line through EndRecord, so every pass moves
    // forward and the loop ends.
    while (!AtEnd(reader)) {
        ReadIdentifier(reader);
        OrvaRecord record = IdentifyRecord(reader.ID);
        if (record == OrvaRecord::Comment) {
            EndRecord(reader); // the rest of a comment line is not read as records
        } else if (record == OrvaRecord::Continuation || record == OrvaRecord::Unknown) {
            FormatError(reader, messages);
        } else {
            return record;
        }
    }
    return OrvaRecord::End;
}

Problem ReadProblem(const OrvaReader& reader) {
    if (!reader.failed) return {};
    return Fail(ProblemCode::Invalid, "Unreadable number in ORVA file at line no." +
                                          std::to_string(reader.failedLine) + ": " +
                                          reader.failedText);
}

} // namespace orva
