// Writer of ORVA metafiles: record lines and continuation lines as the record table lays them out.
//
// File format written (a text file, every line ended by CR LF, no empty lines):
//   record line        ID (4 characters, padded with blanks) + one blank + numbers
//                      e.g. "BAR  10 -3 20 40", "CLRV " for a record without numbers
//   continuation line  "*    " + numbers, or "*    " + a text as drawn (a CR, LF or Ctrl-Z
//                      in it is written as a blank, since it would end the line or the file)
// Numbers are decimal integers in their shortest form (no leading zeros, no plus sign),
// separated by exactly one blank. Each record line and continuation line carries the numbers
// the record table (metafile/orva_records.h) gives it, each first brought into the range of its
// kind; a value outside that range is held at the nearest end (a 16-bit reader could not take
// it back otherwise).
//
// The file is written with the suite's safe writer (platform/files.h): a recording that fails
// leaves an existing file of that name as it was, and a device or link stays what it is.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "metafile/orva_records.h"
#include "platform/files.h"

namespace orva {

// One metafile being written. `problem` is set by the first create or write that fails and
// stays set; later writes are then skipped.
struct OrvaWriter {
    files::OutputFile output;    // its `file` is null while nothing is open
    std::string* text = nullptr; // a metafile kept in memory: the lines are appended here
    Problem problem;
};

// Starts a metafile that will replace path. The writer's CannotWrite when it cannot be created
// (the writer then keeps it and every write is skipped).
Problem OpenWriter(OrvaWriter& writer, const std::string& path);
// Starts a metafile kept in memory: every line is appended to text (which must outlive the
// writer's use), nothing is written to a file.
void OpenWriterOnText(OrvaWriter& writer, std::string& text);
// True while the writer has an open file or text.
bool WriterOpen(const OrvaWriter& writer);
// Writes the record line of record with its numbers, as many as its layout gives and in that
// order. Another count fails the writer (Invalid): readers could not read the file back.
void WriteRecord(OrvaWriter& writer, OrvaRecord record, std::initializer_list<long> numbers);
// Writes one numeric continuation line of record (a point, a palette value, a pattern byte, the
// second line of INIT), with the numbers its layout gives such a line.
void WriteContinuation(OrvaWriter& writer, OrvaRecord record, std::initializer_list<long> numbers);
// Writes a continuation line carrying a text as it stands.
void WriteContinuationText(OrvaWriter& writer, std::string_view text);
// Finishes the file: the target is replaced only when every write succeeded; otherwise it is
// left as it was and the temporary file removed. No problem when the file was written
// completely (for a text: when every record was whole), else the first one; a writer that was
// never opened gives Invalid "no metafile open".
Problem CloseWriter(OrvaWriter& writer);

// Formats a record line or continuation line (with its CR LF) as the writer writes it; used by
// the writer and by code that builds metafiles in memory.
std::string FormatRecord(OrvaRecord record, std::initializer_list<long> numbers);
std::string FormatContinuation(OrvaRecord record, std::initializer_list<long> numbers);
std::string FormatContinuationText(std::string_view text);

} // namespace orva
