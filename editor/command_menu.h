// The frame every command menu shares: its entries as one table of texts and actions, opened
// with the cursor hidden, the release waited for, a pending error shown, choices read ignoring
// the help flag until a command closes it, and taken off the screen again.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>

#include "model/configuration.h"
#include "toolkit/dialogs.h"
#include "toolkit/menu_items.h"
#include "toolkit/window_stack.h"

// What every run of a command menu holds: the handle of the open menu (0 once a command has
// taken it off the screen itself) and whether the menu closes after the command. A menu's own
// run adds what its commands leave to be done once it has closed.
struct MenuRun {
    int handle = 0;
    bool close = false;
};

// Opens menu centred on (x, y) in colours and waits for the button release. Returns the
// handle, or 0 when the toolkit could not open it (the pending error is then shown at the
// screen centre).
int OpenCommandMenu(int x, int y, const MenuDefinition& menu, const ColourSet& colours);
// The next choice of menu handle, once the buttons of the last choice are released; a choice
// with the help flag is read again.
Choice NextCommand(int handle, int escapeValue);
// InputReal offering value, asked until its text reads as a number or is empty (0): a text it
// cannot read is refused with the field's message ("Error in real conversion") and the field
// asked again, so no typing slip becomes a value. An answer equal to the offer as the field
// showed it (rounded to 2 decimals) gives value itself, so accepting the offer never changes
// a value of more decimals.
double AskReal(int x, int y, double value, const std::string& prompt, const ColourSet& colours);
// AskReal for a size in kB: an answer the work file could not keep (SizeFitsWorkFile) is
// refused with SizeTooLargeMessage and the field asked again, so it is never stored. The
// caller checks the smallest size it takes.
double AskSize(int x, int y, double value, const std::string& prompt, const ColourSet& colours);
// InputInteger asked in the same way ("Error in integer conversion").
int AskInteger(int x, int y, int value, const std::string& prompt, const ColourSet& colours);
// The refusal of a typed answer: the bell and text in a message box, lines of lineWidth.
void RefuseAnswer(int x, int y, const std::string& text, int lineWidth);
// A message box at the centre of the screen in the message colours, lines of lineWidth.
void MessageAtCentre(const std::string& text, int lineWidth);
// The widest line a message box shows on the 640-pixel screen, in characters.
inline constexpr int WidestMessageLine = 78;
// Where a file went, in one line (two when the name is too long for one): "saved to " and the
// name as an absolute path. TellSaved shows it in a message box at (x, y).
std::string SavedMessage(const std::string& fileName);
void TellSaved(int x, int y, const std::string& fileName);
// Takes menu handle off the screen with the cursor hidden and waits for the button release.
void CloseCommandMenu(int handle);

// The command menu of items (its texts in menu) at (x, y) in colours: runs the action of each
// entry chosen until one sets run.close or takes the menu off the screen (run.handle 0), then
// closes the menu. Esc chooses the last entry. Nothing runs when the menu cannot be opened.
template <typename Run, typename Items>
void RunMenu(int x, int y, const MenuDefinition& menu, const Items& items, const ColourSet& colours,
             Run& run) {
    const int count = int(std::size(items));
    run.handle = OpenCommandMenu(x, y, menu, colours);
    while (run.handle != 0 && !run.close) {
        RunChosenItem(items, 0, run, NextCommand(run.handle, count));
    }
    if (run.handle != 0) CloseCommandMenu(run.handle);
    run.handle = 0;
}

// What Esc chooses in a menu of one choice: its last entry (the menu's own way out), or nothing
// (a step of a longer dialog that has no quit entry: the caller leaves the dialog).
enum class EscapeChooses { LastEntry, Nothing };

// A menu of items that answers one choice (ChooseFromMenu, or ChooseOrEscape) and runs its
// action: false when nothing was chosen (Esc choosing nothing, or a menu that could not open).
template <typename Run, typename Items>
bool ChooseAndRun(int x, int y, const MenuDefinition& menu, const Items& items,
                  const ColourSet& colours, Run& run,
                  EscapeChooses escape = EscapeChooses::LastEntry) {
    const int k = escape == EscapeChooses::Nothing ? ChooseOrEscape(x, y, menu, colours)
                                                   : ChooseFromMenu(x, y, menu, colours);
    return RunChosenItem(items, 0, run, Choice{k, false, x, y});
}
