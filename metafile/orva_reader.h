// OrvaReader: reads an ORVA metafile line by line and record by record, with the line counter
// LCOUNT and the format-error report. Shared by the viewer and the PostScript converter.
//
// File format (ORVA metafile). A text file of lines, each ended by carriage return and line
// feed (a lone carriage return or a lone line feed also ends a line). The file ends at its
// physical end or at a Ctrl-Z character (26). There is no header and no end marker.
// Every line starts with a 4-character identifier field ("BAR " = B, A, R, blank; ";   " and
// "*   " carry three blanks), then one separator character (written as a blank, read as any
// character and ignored), then the record's arguments: decimal integers (optional minus sign)
// separated by blanks. Readers skip blanks, tabs, line ends and other control characters in
// front of every number; a number ends at the first blank or control character after it.
// Records with more data are followed by continuation lines "*    " + data: polygons (one
// line per point: x y), palettes (one value per line), fill patterns (8 lines, one byte each),
// texts (the record line carries the length, the continuation line the text itself) and INIT
// (second line GD GM PATHLEN, third line the driver directory). The 44 records and their
// arguments are listed in metafile/orva_records.h; lines starting with ";   " or one of the
// "!" identifiers are skipped whole; "*   " where a record is expected, or any other
// identifier, is a format error: one message line, the line is skipped, reading goes on.
// End of file inside a record gives 0 for every missing number and "" for a missing text.
//
// Usage, per program:
//     OrvaReader reader;
//     if (Problem problem = OpenOrvaReader(reader, path)) { ...cannot open: problem.reason... }
//     for (OrvaRecord r; (r = NextRecord(reader, messages)) != OrvaRecord::End;) {
//         switch (r) { case OrvaRecord::LINE: ReadInteger(reader, x1) ... EndRecord(reader); }
//     }
//     if (Problem problem = ReadProblem(reader)) { puts(problem.reason.c_str()); exit(1); }
//     CloseOrvaReader(reader);
// A handler reads its arguments in order, reads continuation lines with ReadContinuation
// followed by their data, and finishes with EndRecord. Reading never throws and never aborts:
// an unreadable number sets `failed` (sticky: every later read gives 0 and false, NextRecord
// gives End) and the program decides how to stop.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "metafile/orva_records.h"
#include "platform/problem.h"

namespace orva {

inline constexpr int MaxTextLength = MaxOrvaText; // characters of a TEXT/TEXY text or DRIVERPATH

struct OrvaReader {
    std::FILE* file = nullptr; // open input file, or null when reading from memory
    std::vector<char> buffer;  // streaming buffer (or the whole text for memory input)
    std::size_t position = 0;  // next unread byte of buffer
    std::size_t filled = 0;    // bytes of buffer in use
    bool ended = false;        // the physical end or a Ctrl-Z has been met
    long LCOUNT = 1;           // number of the line being read, counted from 1
    std::string ID;            // identifier field as read: up to 4 characters
    bool failed = false;       // a number could not be read; reading has stopped
    long failedLine = 0;       // LCOUNT of the line where that happened
    std::string failedText;    // the text that was not a number (at most 40 characters)

    OrvaReader() = default;
    OrvaReader(const OrvaReader&) = delete;
    OrvaReader& operator=(const OrvaReader&) = delete;
    ~OrvaReader(); // closes the file if it is still open
};

// Opens the named file for reading and resets the reader (LCOUNT 1). Unreadable, with the
// system's words for why ("No such file or directory", "Is a directory"), when it cannot be
// opened; the reader is then at its end.
Problem OpenOrvaReader(OrvaReader& reader, const std::string& path);
// Resets the reader to read the given text instead of a file (tests, fuzzing).
void OpenOrvaReaderOnText(OrvaReader& reader, std::string_view text);
// Closes the file, if any. The reader is at its end afterwards.
void CloseOrvaReader(OrvaReader& reader);

// True when nothing more can be read: physical end, Ctrl-Z, or a failed number.
bool AtEnd(OrvaReader& reader);

// Reads the next 4 characters of the current line into ID (fewer if the line ends sooner)
// and then one separator character (DUMMYCHAR, discarded; not taken if the line ends).
void ReadIdentifier(OrvaReader& reader);

// Skips blanks, tabs, line ends and control characters, reads a signed decimal integer.
// True with the value; true with 0 at the end of the file; false (and `failed`) if the text
// there is not an integer or does not fit in a long.
bool ReadInteger(OrvaReader& reader, long& value);
// As ReadInteger, for a real number ("12", "-3.5", "1e3"). False (and `failed`) for text that
// is not a finite real number.
bool ReadNumber(OrvaReader& reader, double& value);
// The numbers of one line as the record table lays them out (orva_records.h): positions and
// measures (IsGeometric) as real numbers, the others as integers.
struct LineNumbers {
    double real[MaxArguments] = {}; // every number; an integer as its value
    long whole[MaxArguments] = {};  // the integers (0 for a real number)
};
// Reads the numbers of `kinds` in order. False once one cannot be read (`failed`); the rest are
// then 0.
bool ReadLineNumbers(OrvaReader& reader, const ArgumentList& kinds, LineNumbers& numbers);
// A coded boolean (BO): nonzero is true. Returns ReadInteger's result.
bool ReadBoolean(OrvaReader& reader, bool& value);
inline bool BO(long coded) {
    return coded != 0;
}

// EndRecord, then reads the 4-character field at the start of the next line (DUMMYID, any
// characters accepted) and its separator character. Does nothing more at the end of the file.
void ReadContinuation(OrvaReader& reader);
// Reads the rest of the current line, at most MaxTextLength characters, without the line end
// (which stays for EndRecord). Empty at the end of the file.
std::string ReadText(OrvaReader& reader);
// The text argument of TEXT/TEXY (also DRIVERPATH of INIT): ReadContinuation, ReadText, and
// the first `length` characters of what was read (none for a negative length).
std::string ReadTextArgument(OrvaReader& reader, long length);
// Skips the rest of the current line including its line end; LCOUNT counts the line.
void EndRecord(OrvaReader& reader);

// FORMATERROR: writes "Format error in ORVA file at line no.<LCOUNT> ID:<ID>" as one line to
// messages (nothing if messages is null), then skips the line.
void FormatError(OrvaReader& reader, std::FILE* messages);

// The reading loop's step: reads identifiers until one names one of the 44 records, skipping
// comment lines whole and reporting format errors on messages. Returns that record (ID holds
// its field, the separator has been read) or End when the file is at its end or `failed`.
OrvaRecord NextRecord(OrvaReader& reader, std::FILE* messages);

// True with the value if text is a real number as ReadNumber takes it (optional sign, digits,
// optional fraction and exponent) and finite; false otherwise.
bool ParseRealText(std::string_view text, double& value);

// What stopped the reading: none while every number could be read; after an unreadable one,
// Invalid with the line the program shows before it stops:
// "Unreadable number in ORVA file at line no.<line>: <text>".
Problem ReadProblem(const OrvaReader& reader);

} // namespace orva
