// The dialogs: choice menus, message boxes, yes/no questions, text and number input, colour
// choice and colour-set editing, and the display of the pending error. Each dialog opens one
// item on the window stack, runs its own mouse-and-keyboard loop and removes the item again.
#pragma once

#include <string>

#include "model/configuration.h"
#include "toolkit/window_stack.h"

// What GetChoice returns: the chosen number, the help flag and where the mouse was; escaped
// when the number is the escape value that Esc gave.
struct Choice {
    int number = 0;
    bool help = false;
    int x = 0, y = 0;
    bool escaped = false;
};

// The characters an input field accepts. A number field also takes the separators people
// type in numbers, so that what it cannot read is refused as a whole rather than read without
// them ("0,088" is no 88, "2,5" lanes are no 25).
enum class InputCharacters {
    Text,    // codes 32 to 127
    Integer, // "+", "-", digits, ",", "."
    Real,    // "+", "-", ".", ",", digits, "E", "e"
};

// How the text of a number field read: as a number, empty (the value 0, as an empty field
// stands for a default of 0), or not at all.
enum class FieldText { Number, Empty, Unreadable };

inline constexpr int IntegerFieldLength = 7;
inline constexpr int RealFieldLength = 10;
inline constexpr int InputEntryWidth = 20; // characters of an input field's entry
inline constexpr int InputShownTail = 19;  // a longer text shows only its last 19 characters

// Reads and drops every key that is waiting.
void DiscardKeys();

// The selection loop of an open menu or palette: digits ended by another key choose by number
// (0 when none or above 32767), Esc chooses escapeValue, a left or right click the entry under
// the mouse; "h", "H", "?" and a right click set the help flag. Returns once a number is not 0.
// The keys typed before the menu could be seen are dropped first (input::DiscardKeysTypedAhead).
Choice GetChoice(int handle, int escapeValue);

// Shows the menu and returns the chosen entry (Esc: the last entry); a right click or a help
// key only asks again. 0 when the menu cannot be opened.
int ChooseFromMenu(int x, int y, const MenuDefinition& menu, const ColourSet& colours);
// As ChooseFromMenu, for a menu that is a step of a longer dialog and has no quit entry of its
// own: Esc chooses nothing (0, as when the menu cannot be opened), so that the caller leaves
// the dialog with nothing changed.
int ChooseOrEscape(int x, int y, const MenuDefinition& menu, const ColourSet& colours);
// Shows text in lines of lineWidth characters until a left click inside the box or a key (one
// typed before the box could be seen does not count); the keys waiting then are dropped.
// True when a pending error was shown (also when the box cannot be opened).
bool MessageBox(int x, int y, const std::string& text, int lineWidth, const ColourSet& colours);
// The menu of a yes/no question: the other answer first, the default second (what Esc
// chooses).
MenuDefinition YesNoMenu(const std::string& question, bool defaultAnswer);
// Asks a yes/no question (YesNoMenu): true for "yes". When the menu cannot be opened the
// answer is the opposite of the default.
bool AskYesNo(int x, int y, bool defaultAnswer, const std::string& question,
              const ColourSet& colours);
// The input field shared by the three input dialogs: the first accepted key replaces the
// default, Backspace and Del remove the last character, Esc gives back the default, Enter or a
// click on the field accepts. Returns the text ("" when the field cannot be opened).
std::string InputLine(int x, int y, const std::string& defaultText, int maxLength,
                      const std::string& prompt, const ColourSet& colours,
                      InputCharacters accepted);
// A text of at most maxLength characters 32..127.
std::string InputText(int x, int y, const std::string& defaultText, int maxLength,
                      const std::string& prompt, const ColourSet& colours);
// A decimal integer in -32768..32767; anything else gives 0 with error 6 left pending. read,
// when given, tells how the text read.
int InputInteger(int x, int y, int defaultValue, const std::string& prompt,
                 const ColourSet& colours, FieldText* read = nullptr);
// The text InputReal offers for a default: 2 decimals in 10 characters, empty for 0.
std::string RealFieldDefault(double value);
// A real number, a comma taken as the decimal point ("0,088"); a text that is no number (two
// separators, say) gives 0 with error 7 left pending. read, when given, tells how it read.
double InputReal(int x, int y, double defaultValue, const std::string& prompt,
                 const ColourSet& colours, FieldText* read = nullptr);
// Lets the user pick one of colourCount colours from a palette; Esc keeps current. 0 when the
// palette cannot be opened.
int ChooseColour(int x, int y, int colourCount, int current, const std::string& title,
                 const ColourSet& paletteColours);
// Edits the four colours of set in place through palettes (ColourSetMenu): each chosen
// colour is the set's at once. True when a pending error was shown.
bool EditColourSet(int x, int y, const std::string& title, const ColourSet& paletteColours,
                   ColourSet& set);
// The menu of EditColourSet under title, as its table gives it.
MenuDefinition ColourSetMenu(const std::string& title);
// Tells the user the function is not there yet.
void NotImplementedBox(int x, int y, const ColourSet& colours);
// Shows the pending error with a bell; false when there is none. A failure while showing it
// (and any error met inside an error box) only rings the bell again.
bool ShowPendingError(int x, int y);
// The default colours for n colours (n cut to the mode's count); other n leave set unchanged.
void DefaultColourSet(ColourSet& set, int colourCount);
// Rings the bell: the bell character on standard output.
void RingBell();
