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

extern EnzymeTable enzymeTable;
extern MarkerTable markerTable;
// The size marker shown beside the gel and used to calibrate a scanned gel: a copy of the
// marker numbered work.markerIndex, made when a marker is chosen (editor/marker_menu.h).
extern Marker CurrentMarker;
// Where the file chooser looks for tables ("" = the current directory, else ending in "/");
// "temp.cfg" of the monochrome mode is written here too.
extern std::string tableDirectory;

// How the loaders talk to the user. message shows a text in lines of width characters;
// chooseFile lets the user pick a file matching mask and returns its name ("" for none).
// Until the program installs its message boxes and file chooser, messages go to standard
// output and no file is chosen.
struct TableDialogs {
    void (*message)(const std::string& text, int width) = nullptr;
    std::string (*chooseFile)(const std::string& mask) = nullptr;
};
void SetTableDialogs(const TableDialogs& dialogs);

// Parses an enzyme table's text into table (count 0 first). An entry without its header
// yields "invalid enzyme-table format: <fileName>" through message and an empty table; false.
bool ParseEnzymeTable(const std::string& text, const std::string& fileName, EnzymeTable& table,
                      void (*message)(const std::string& text, int width));
// The same for a marker table ("invalid marker-table format: <fileName>").
bool ParseMarkerTable(const std::string& text, const std::string& fileName, MarkerTable& table,
                      void (*message)(const std::string& text, int width));

// Loads markerTable from the file; when it is missing, lets the user pick another in
// tableDirectory (which then becomes that file's directory). On success the configuration's
// markerTableFile names the file read. Every failure is reported and leaves an empty table.
void LoadMarkerTable(const std::string& fileName);
// The same for enzymeTable and enzymeTableFile.
void LoadEnzymeTable(const std::string& fileName);
