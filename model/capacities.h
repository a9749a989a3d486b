// Fixed capacities of every record and table of the suite, in one place.
#pragma once

#include <cstddef>

// The Work (map, lanes, optimiser).
inline constexpr int MaxLanes = 30;         // lanes in the Work
inline constexpr int MaxMapEnzymes = 10;    // enzymes in the map
inline constexpr int MaxCutsPerEnzyme = 20; // cuts of one enzyme
inline constexpr int MaxLaneEnzymes = 10;   // enzymes of one digest
inline constexpr int MaxFragments = 30;     // observed, and calculated, fragments of a lane
inline constexpr int MaxParameters = 30;    // values in the minimiser's parameter vector

// Widest text of a size or position the work file takes (at the decimals it writes: 3 for a
// size in kB, 4 for a position), as wide as a real number typed in a dialog: sizes up to
// 999999.999 kB, positions up to 99999.9999. Anything larger is no map a gel could show, and
// would be written and shown with hundreds of digits.
inline constexpr int MaxNumberWidth = 10;
// Smallest size in kB that a sequence or fragment typed in may have: the work file keeps three
// decimals, so a smaller one would be saved as 0.000.
inline constexpr double SmallestSize = 0.001;
// Largest weight a lane's score may be given on the command line: any larger only drowns the
// other lanes, and the weighted total would be printed with hundreds of digits.
inline constexpr double MaxLaneWeight = 1e6;

// Bounded strings of the Work.
inline constexpr int MapNameLength = 60;
inline constexpr int EnzymeNameLength = 12;
inline constexpr int LaneNameLength = 12;
// File and folder names, wherever they are stored, read or typed: as long as Linux allows (the
// file chooser returns absolute paths, often longer than the 80 characters of DOS). Input
// fields keep their own, shorter lengths.
inline constexpr int FileNameLength = 4096;

// Largest files the readers take: far beyond any real file of the kind (a full work file
// holds about 15 kB), so a wrong or endless file (/dev/zero) is refused at once.
inline constexpr std::size_t MaxWorkFileBytes = 1 << 20;
inline constexpr std::size_t MaxTableFileBytes = 1 << 20;
inline constexpr std::size_t MaxConfigurationBytes = 1 << 20;

// The enzyme and marker tables.
inline constexpr int MaxTableEnzymes = 30; // entries of the enzyme table
inline constexpr int MaxMarkers = 20;      // markers of the marker table
inline constexpr int MaxMarkerBands = 30;  // bands of one marker

// The window stack, its menus and the file chooser.
inline constexpr int MaxStackItems = 6;       // items open at once on the window stack
inline constexpr int MaxMenuEntries = 80;     // entries of one menu definition
inline constexpr int MenuTitleLength = 80;    // characters of a menu or palette title
inline constexpr int MenuEntryLength = 20;    // characters of one menu entry, as a menu's width
inline constexpr int MenuEntryShown = 30;     // characters of an entry a menu shows whole (the
                                              // longest fixed text: "change enzyme properties")
inline constexpr int TextItemLength = 255;    // characters of a text item or an input field
inline constexpr int MaxTextLines = 7;        // lines of a text item
inline constexpr int MaxPaletteColours = 80;  // colours a palette item shows
inline constexpr int PaletteRows = 20;        // colours per palette column
inline constexpr int MaxDirectoryEntries = 200; // names one directory listing holds
inline constexpr int ListingCellLength = 12;  // characters of a name in the file list
inline constexpr int MaxCutCandidates = MaxMenuEntries / 2; // "which cut ?": 2 entries a cut

// Printer hardcopy.
inline constexpr int PrinterNameLength = 25;    // characters of a printer's name
inline constexpr int PrinterStringLength = 20;  // characters of a printer's control string
inline constexpr int MaxPaperColours = 16;      // colours a print area leaves unprinted
inline constexpr int OutputNameLength = 255;    // characters of a hardcopy output name
