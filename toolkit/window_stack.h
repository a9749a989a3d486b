// The window stack: the pop-up items (menus, text boxes, colour palettes) drawn over the screen,
// each keeping the screen it covers, plus the pending error the toolkit leaves for the dialogs.
#pragma once

#include <string>

#include "model/capacities.h"
#include "model/configuration.h"
#include "toolkit/graphics_startup.h"

// A menu item's description; entries fill the columns top to bottom, left to right.
struct MenuDefinition {
    std::string title;                       // at most MenuTitleLength characters are shown
    std::string entries[MaxMenuEntries + 1]; // 1..entryCount; at most MenuEntryShown shown
    int entryCount = 0;
    int rows = 1;  // entries per column
    int width = 0; // entry width in characters; the menu is as wide as its longest entry needs
};

// One open item; it covers left..left+width, top..top+height.
struct StackItem {
    int left = 0, top = 0;
    int width = 0, height = 0;
    long byteCount = 0;               // ImageByteCount of the covered rectangle
    SavedRect* savedScreen = nullptr; // owned from open to RemoveItem
    int entryCount = 0;               // menu and palette entries
    int columns = 0;
    int rows = 0;
    int columnWidth = 0;
    int rowHeight = 0;
};

struct WindowStack {
    int count = 0;                        // open items; the handle of item k is k
    StackItem items[MaxStackItems + 1]{}; // 1..count
};

// Codes of the pending error.
inline constexpr int ErrorNone = 0;
inline constexpr int ErrorTooManyItems = 1;
inline constexpr int ErrorDoesNotFit = 2;
inline constexpr int ErrorNoHeap = 3;
inline constexpr int ErrorNotTopItem = 4;
inline constexpr int ErrorDirectory = 5;
inline constexpr int ErrorIntegerConversion = 6;
inline constexpr int ErrorRealConversion = 7;

struct PendingError {
    int code = ErrorNone;
    std::string text; // the message of the code, empty for ErrorNone
};

// ---- Items ---------------------------------------------------------------------------------

// The most rows a menu may have on the current screen: a taller one does not fit (error 2).
int MenuRowsThatFit();
// The text of entry k of menu as a menu shows it (at most MenuEntryShown characters).
std::string ShownEntry(const MenuDefinition& menu, int k);
// Opens a menu centred on (x, y), pushed into the screen: its columns as wide as its width, or
// as its longest entry where that is longer, or as the title needs. Returns the new count (the handle), or
// the unchanged count with the pending error set (1 stack full, 2 too big, 3 no memory).
int OpenMenuItem(int x, int y, const MenuDefinition& menu, const ColourSet& colours);
// Draws the menu again over item handle with its stored geometry (a changed entry shows).
void RedrawMenuItem(int handle, const MenuDefinition& menu, const ColourSet& colours);
// Entry number 1..entry count under screen point (x, y) of a menu or palette item, else 0
// (title row, number column, frame, empty cell, outside).
int HitMenuItem(int handle, int x, int y);
// Opens a box showing text broken into lines of at most lineWidth characters. Handle as above.
int OpenTextItem(int x, int y, const std::string& text, int lineWidth, const ColourSet& colours);
// True when (x, y) lies inside text item handle.
bool InsideTextItem(int handle, int x, int y);
// Opens a palette of colourCount colours (at most 80 shown); entry k stands for colour k - 1.
int OpenPaletteItem(int x, int y, int colourCount, const std::string& title,
                    const ColourSet& colours);
// Removes the top item and puts the screen back; any other handle sets error 4.
void RemoveItem(int handle);

// ---- State ---------------------------------------------------------------------------------

// The stack as it stands (read-only; only the operations above change it).
const WindowStack& CurrentWindowStack();
// The pending error.
const PendingError& CurrentPendingError();
// Records code (1..7) with its message; 0 clears.
void SetPendingError(int code);
// The message of an error code ("" for 0 and unknown codes).
const char* ErrorMessage(int code);
// Caps the bytes one item may take for its saved screen (below 0: no cap beyond what the
// process can allocate). For tests and low-memory set-ups.
void SetItemMemoryLimit(long bytes);
// Frees every item without touching the screen and clears the error (end of run, tests).
void ResetWindowStack();

// ---- Text breaking -------------------------------------------------------------------------

// Breaks text into at most MaxTextLines lines of at most lineWidth characters: at the last
// blank at or before the width (the blank dropped), a word longer than the width cut at it.
// Returns the line count; lines[1..count] hold the lines.
int BreakText(const std::string& text, int lineWidth, std::string lines[MaxTextLines + 1]);
