// The enzyme and marker tables the user picks from, and their text files.
//
// File format (both tables): text lines (CR LF or LF). A line beginning with ";" is a comment;
// comments and empty lines may stand before and between entries, not inside one. An entry
// begins with a header line containing the keyword; the name is read from column 15 on.
//   Enzyme entry, 2 lines:   "ZUBEN enzyme: <name>"  (name: columns 15-22)
//                            abbreviation (the first character of the line)
//   Marker entry, 3+n lines: "ZUBEN marker: <name>"  (name: columns 15-26)
//                            abbreviation (the first character of the line)
//                            n, the number of bands (blanks at both ends ignored)
//                            n lines, each a band size in kB, smallest first
// A count or size that is not a number reads as 0. Entries beyond the table's capacity, and
// bands beyond a marker's, are left out with one message naming the file.
#pragma once

#include <string>

#include "model/capacities.h"
#include "model/text_lines.h"
#include "platform/problem.h"

inline constexpr int TableNameLength = 12;  // bounded names of enzymes and markers
inline constexpr int EnzymeNameColumns = 8; // an enzyme name holds at most 8 characters
inline constexpr int TableNameColumn = 15;  // first column (from 1) of a name in a header

struct EnzymeEntry {
    std::string name;  // at most 8 characters
    char letter = ' '; // copied into a map enzyme chosen from the table
};

struct EnzymeTable {
    int count = 0;                            // 0..MaxTableEnzymes
    EnzymeEntry entries[MaxTableEnzymes + 1]; // 1..count
};

struct Marker {
    std::string name; // at most 12 characters, shown in "choose a marker"
    char letter = ' ';
    int bandCount = 0;                     // 0..MaxMarkerBands
    double bands[MaxMarkerBands + 1] = {}; // kB, 1..bandCount, in the order of the file
};

struct MarkerTable {
    int count = 0;                  // 0..MaxMarkers
    Marker markers[MaxMarkers + 1]; // 1..count
};

// The tables of a run and the marker chosen from them.
struct Tables {
    EnzymeTable enzymes;
    MarkerTable markers;
    // The size marker shown beside the gel and used to calibrate a scanned gel: a copy of the
    // marker numbered work.markerIndex, made when a marker is chosen (editor/marker_menu.h).
    Marker marker;
    // Where the file chooser looks for tables ("" = the current directory, else ending in "/").
    std::string folder;
};

// Parses an enzyme table's text into table (count 0 first). An entry without its header gives
// the problem "invalid enzyme-table format: <fileName>" and an empty table. Entries beyond the
// capacity are left out, and `note` then says so for the user ("" otherwise).
Problem ParseEnzymeTable(const std::string& text, const std::string& fileName, EnzymeTable& table,
                         std::string& note);
// The same for a marker table ("invalid marker-table format: <fileName>").
Problem ParseMarkerTable(const std::string& text, const std::string& fileName, MarkerTable& table,
                         std::string& note);

// Reads and parses the file. A file that cannot be read leaves an empty table and gives the
// problem with its code (NotFound, IsDirectory, NotRegular, TooLarge, Unreadable) and the reason
// as the user reads it: "enzyme-table: <fileName> not found".
Problem ReadEnzymeTable(const std::string& fileName, EnzymeTable& table, std::string& note);
// The same for a marker table ("marker-table: <fileName> not found").
Problem ReadMarkerTable(const std::string& fileName, MarkerTable& table, std::string& note);
