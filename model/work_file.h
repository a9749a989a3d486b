// The work file: one Work as text. Writer and reader of the format below.
//
// Every line ends in CR LF (the reader also takes LF alone). Line 1 is the header
// "ZUBEN work:" padded with blanks to 20 characters. Every other line is a 20-character label
// (skipped, not compared, when read) followed by its value:
//   "name              : " map name (up to 60 characters)
//   "size (in kB)      : " sequence size, fixed point width 7, 3 decimals
//   "last pos (0<x<1)  : " last position, fixed point width 6, 4 decimals
//   "circular sequence : " TRUE or FALSE (read: only "TRUE" and "true" mean circular)
//   "Number of lanes   : " lane count; then per lane five lines:
//     "lane              : " lane name (up to 12 characters)
//     "  No of enzymes   : " count
//     "  what enzymes    : " each enzyme number right-aligned in width 2, then a blank
//     "  No of fragments : " count
//     "  what fragments  : " each size in kB, fixed point width 7, 3 decimals, then a blank
//   "Total enzymes     : " enzyme count; then per enzyme four lines:
//     "Enzyme            : " name (up to 12 characters)
//     "  Abbreviation    : " the letter
//     "  No. of cuts     : " count
//     "  what cuts       : " each position, fixed point width 6, 4 decimals, then a blank
//                            (a circular map's positions brought into 0..1 by whole turns)
// Numbers are read after skipping blanks, tabs and line ends, up to the next blank or control
// character, so list values may continue on the following lines. Counts are integers in their
// shortest form. A size or position is written wider than its field when it needs to be, but
// one whose text at its decimals would be wider than MaxNumberWidth (model/capacities.h) is
// refused when read. Not in the file: calculated fragments, weights, fixed cuts, sizeFixed, marker.
#pragma once

#include <string>
#include <string_view>

#include "model/work.h"
#include "platform/problem.h"

// The message the user sees for a file that is no work file or a damaged one
// (IsInvalidWorkFile), shown with the console bell.
inline constexpr const char* InvalidWorkFileMessage = "invalid work-file";

// True when size (in kB) is one the work file keeps: finite, and its text at the file's three
// decimals at most MaxNumberWidth characters wide (up to 999999.999 kB, down to -99999.999).
// ParseWork refuses a file with any other size; the dialogs refuse it when it is typed.
bool SizeFitsWorkFile(double size);
// The refusal of a typed size that does not fit.
inline constexpr const char* SizeTooLargeMessage =
    "that number is too large: the work file keeps sizes up to 999999.999 kB";

// The text of the work file of w, byte for byte.
std::string FormatWork(const Work& w);

// True when a file's first line is that of a work file.
bool HasWorkHeader(std::string_view firstLine);

// Reads the text of a work file into `into`, which is changed only when there is no problem.
// Then every lane read gets weight 1.0, every cut read is free and the lanes read have no
// calculated fragments yet; the fields the file does not hold keep their values. Otherwise the
// problem says where and why:
//   NoHeader "line 1: no "ZUBEN work:" header";
//   Invalid with the line, "line 7: not a number: '5,0'", or the file as a whole, "file ends
//     inside lane 3" (cut short, a count beyond the capacities, a lane naming a missing
//     enzyme, a value that is not a number or too large for the format).
Problem ParseWork(const std::string& text, Work& into);

// Writes w to fileName with the safe writer (platform/files.h), so a failed save never
// destroys the previous file: the writer's CannotWrite ("permission denied") when the file
// could not be written.
Problem SaveWork(const Work& w, const std::string& fileName);

// Reads fileName into `into`, all or nothing (see ParseWork). The first line is looked at
// before the rest is read, and a file of more than MaxWorkFileBytes is refused unread
// (TooLarge, "far larger than a work file (at most 1024 kB are read)"); a file that cannot be
// read gives the reader's problem ("not found", "is a directory", ...). The caller shows
// InvalidWorkFileMessage for IsInvalidWorkFile (with the reason on a second line), then on
// success assigns enzyme colours, rebuilds the cut list and redraws.
Problem LoadWork(Work& into, const std::string& fileName);

// True for a problem of what the file holds (NoHeader, Invalid, TooLarge), which the user is
// told as "invalid work-file"; false for none and for a file that cannot be read at all.
bool IsInvalidWorkFile(const Problem& problem);
