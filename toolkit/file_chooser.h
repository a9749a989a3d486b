// The file chooser: lists the subdirectories and matching files of a directory in a menu, walks
// into directories, pages through long lists and returns the full name of the chosen file.
#pragma once

#include <string>

#include "model/capacities.h"
#include "model/configuration.h"
#include "toolkit/window_stack.h"

// One directory as shown: directories first, then the files matching the mask, each group in
// name order; names starting with "." are left out except "." and "..".
struct DirectoryListing {
    int entryCount = 0;                             // 0..MaxDirectoryEntries
    std::string names[MaxDirectoryEntries + 1];     // 1..entryCount, whole names
    bool isDirectory[MaxDirectoryEntries + 1] = {}; // 1..entryCount
    int pageOffset = 0;                             // entry before the first one shown
};

inline constexpr int ListingPageEntries = 56; // entries of the listing shown at once
inline constexpr int ListingMenuEntries = 60; // the page plus previous, next, change, quit
inline constexpr int ListingRows = 20;
inline constexpr int ListingPreviousEntry = 57;
inline constexpr int ListingNextEntry = 58;
inline constexpr int ListingChangeEntry = 59;
inline constexpr int ListingQuitEntry = 60;

// Lets the user pick a file matching specification (a path whose last part may hold the
// wildcards "*" and "?", matched without regard to case). Returns the full name, or "" when the
// user quits or the directory cannot be listed (then error 5 "DIR error" is left pending).
std::string ChooseFile(int x, int y, const std::string& specification, const ColourSet& colours);

// ---- Parts, for the chooser and its tests --------------------------------------------------

// Reads directory (ending in "/") into listing; false when it cannot be read or holds nothing.
bool ReadDirectoryListing(const std::string& directory, const std::string& mask,
                          DirectoryListing& listing);
// True when name matches the wildcard mask ("*" any run, "?" one character), ignoring case;
// "*.*" matches every name, also one without a dot. Masks separated by ";" ("*.tif;*.png")
// match a name when one of them does.
bool MaskMatches(const std::string& mask, const std::string& name);
// Splits a specification after its last "/" into directory part and name part.
void SplitSpecification(const std::string& specification, std::string& directory,
                        std::string& name);
// The absolute form of a directory part, "." and ".." resolved, ending in "/".
std::string ExpandDirectory(const std::string& directory);
// How a listed name appears in its cell: at most 12 characters (a longer one cut, its last kept
// character replaced by "~"), a directory with "/" appended.
std::string ListingCellText(const std::string& name, bool isDirectory);
// Fills menu with the page of listing that starts after its page offset.
void FillListingMenu(const DirectoryListing& listing, const std::string& title,
                     MenuDefinition& menu);
