// The dialogs on top of the window stack: every one hides the cursor around its drawing, waits
// for the buttons to be released after a click, and shows a pending error at the screen centre.
#include "toolkit/dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/number_text.h"
#include "toolkit/menu_items.h"
#include "toolkit/mouse.h"

namespace {

// Drawing an error box can itself end in ShowPendingError, through FinishOpen or CloseItem. This
// count stops that recursion, so each increment needs its decrement before the function returns.
int errorBoxNesting = 0; // ShowPendingError calls in progress

bool ShowErrorAtCentre() {
    return ShowPendingError(gfx::GetMaxX() / 2, gfx::GetMaxY() / 2);
}

// After an open: cursor back, buttons released. False (the error shown) when the open failed.
bool FinishOpen() {
    // The caller hid the cursor before opening, and this is the matching show, needed on failure
    // too. The buttons must be up before the dialog's loop starts, because that loop reads their
    // current state and would take the click that opened the dialog for a choice. Failure is
    // recognised by the pending error, not by the handle.
    ShowMouseCursor();
    WaitMouseRelease();
    return !ShowErrorAtCentre();
}

// Removes the dialog's item; true when a pending error was then shown.
bool CloseItem(int handle) {
    // Waiting for the release here keeps the click that closed this dialog from reaching the one
    // underneath.
    HideMouseCursor();
    RemoveItem(handle);
    ShowMouseCursor();
    WaitMouseRelease();
    return ShowErrorAtCentre();
}

bool Accepts(InputCharacters accepted, int ch) {
    switch (accepted) {
    case InputCharacters::Text:
        return ch >= 32 && ch <= 127;
    case InputCharacters::Integer:
        return ch == '+' || ch == '-' || ch == ',' || ch == '.' || (ch >= '0' && ch <= '9');
    case InputCharacters::Real:
        return ch == '+' || ch == '-' || ch == '.' || ch == ',' || (ch >= '0' && ch <= '9') ||
               ch == 'E' || ch == 'e';
    }
    return false;
}

// The field's entry: the text and the "_" mark, only the tail of a long text.
std::string FieldEntry(const std::string& text) {
    // Leaves room for the mark: 19 characters plus "_" fill the 20 columns, and from 20 characters
    // on the last 19 are shown, so the end being typed stays in sight.
    if (static_cast<int>(text.size()) >= InputEntryWidth)
        return text.substr(text.size() - InputShownTail) + "_";
    return text + "_";
}

// The typed number without the blanks around it.
std::string_view NumberText(const std::string& text) {
    std::string_view number(text);
    while (!number.empty() && number.front() == ' ')
        number.remove_prefix(1);
    while (!number.empty() && number.back() == ' ')
        number.remove_suffix(1);
    return number;
}

void Tell(FieldText* read, FieldText how) {
    if (read != nullptr) *read = how;
}

} // namespace

void DiscardKeys() {
    while (input::KeyPressed())
        input::ReadKey();
}

// ---- Selection -----------------------------------------------------------------------------

Choice GetChoice(int handle, int escapeValue) {
    input::DiscardKeysTypedAhead();
    Choice result;
    do {
        result.number = 0;
        int buttons = 0;
        ReadMouse(buttons, result.x, result.y);
        if (input::KeyPressed()) {
            int key = input::ReadKey();
            if (key == 'h' || key == 'H' || key == '?') {
                result.help = true;
            } else if (key == input::KeyEsc) {
                result.number = escapeValue;
                result.escaped = true;
            } else if (key == 0) {
                input::ReadKey(); // an extended key's scan code is no choice
            } else {
                long digits = 0;
                bool any = false;
                while (key >= '0' && key <= '9') {
                    any = true;
                    if (digits <= 32767) digits = digits * 10 + (key - '0');
                    key = input::ReadKey();
                }
                if (key == 0) input::ReadKey();
                result.number = (any && digits <= 32767) ? static_cast<int>(digits) : 0;
            }
        }
        if (buttons == LeftButton || buttons == RightButton) {
            result.number = HitMenuItem(handle, result.x, result.y);
            result.escaped = false;
        }
        if (buttons == RightButton) result.help = true;
    } while (result.number == 0);
    return result;
}

namespace {

// The choice of a menu shown until one is made; Esc chooses the last entry, or nothing (0)
// when escapeChoosesNothing.
int Choose(int x, int y, const MenuDefinition& menu, const ColourSet& colours,
           bool escapeChoosesNothing) {
    HideMouseCursor();
    int handle = OpenMenuItem(x, y, menu, colours);
    if (!FinishOpen()) return 0;
    Choice choice;
    do {
        choice = GetChoice(handle, menu.entryCount);
        // A number typed beyond the last entry chooses nothing either.
    } while (choice.help || choice.number > menu.entryCount);
    CloseItem(handle);
    return choice.escaped && escapeChoosesNothing ? 0 : choice.number;
}

} // namespace

int ChooseFromMenu(int x, int y, const MenuDefinition& menu, const ColourSet& colours) {
    return Choose(x, y, menu, colours, false);
}

int ChooseOrEscape(int x, int y, const MenuDefinition& menu, const ColourSet& colours) {
    return Choose(x, y, menu, colours, true);
}

// ---- Messages ------------------------------------------------------------------------------

bool MessageBox(int x, int y, const std::string& text, int lineWidth, const ColourSet& colours) {
    HideMouseCursor();
    int handle = OpenTextItem(x, y, text, lineWidth, colours);
    if (!FinishOpen()) return true;
    input::DiscardKeysTypedAhead();
    for (;;) {
        int buttons = 0, mx = 0, my = 0;
        ReadMouse(buttons, mx, my);
        if (buttons == LeftButton && InsideTextItem(handle, mx, my)) break;
        if (input::KeyPressed()) break;
    }
    DiscardKeys();
    return CloseItem(handle);
}

namespace {

// One answer to a yes/no question.
struct YesNoRun {
    bool answer = false;
};

void AnswerYes(YesNoRun& run, const Choice&) {
    run.answer = true;
}

void AnswerNo(YesNoRun& run, const Choice&) {
    run.answer = false;
}

// The other answer first, the default second (what Esc chooses).
const MenuItem<YesNoRun> DefaultNoItems[] = {{"yes", AnswerYes}, {"no", AnswerNo}};
const MenuItem<YesNoRun> DefaultYesItems[] = {{"no", AnswerNo}, {"yes", AnswerYes}};

} // namespace

MenuDefinition YesNoMenu(const std::string& question, bool defaultAnswer) {
    const std::string title = question.substr(0, MenuTitleLength);
    MenuDefinition menu =
        defaultAnswer ? ItemMenu(title, DefaultYesItems, 0) : ItemMenu(title, DefaultNoItems, 0);
    menu.width = IntMin(((static_cast<int>(title.size()) + 2) / 2) * 2, MenuEntryLength);
    return menu;
}

bool AskYesNo(int x, int y, bool defaultAnswer, const std::string& question,
              const ColourSet& colours) {
    const int k = ChooseFromMenu(x, y, YesNoMenu(question, defaultAnswer), colours);
    YesNoRun run{!defaultAnswer}; // a menu that could not be opened
    if (defaultAnswer)
        RunChosenItem(DefaultYesItems, 0, run, Choice{k, false, x, y});
    else
        RunChosenItem(DefaultNoItems, 0, run, Choice{k, false, x, y});
    return run.answer;
}

void NotImplementedBox(int x, int y, const ColourSet& colours) {
    const std::string first = "This function has not yet been implemented. ";
    // The first sentence with its blank has 44 characters, so a width of 46 holds it but leaves no
    // room for "Click" on the same line.
    MessageBox(x, y, first + "Click in this box to continue", static_cast<int>(first.size()) + 2,
               colours);
}

bool ShowPendingError(int x, int y) {
    if (CurrentPendingError().code == ErrorNone) return false;
    errorBoxNesting++;
    RingBell();
    if (errorBoxNesting == 1) {
        // The text is copied before the box is opened, as opening it may set another pending
        // error.
        std::string text = CurrentPendingError().text;
        ColourSet colours;
        DefaultColourSet(colours, gfx::GetMaxColor() + 1);
        MessageBox(x, y, text, static_cast<int>(text.size()), colours);
    }
    errorBoxNesting--;
    return true;
}

void DefaultColourSet(ColourSet& set, int colourCount) {
    // Counts below 1 or above 256 match no branch, so callers should pass a set that already holds
    // usable values.
    int n = IntMin(colourCount, gfx::GetMaxColor() + 1);
    if (n >= 1 && n <= 2)
        set = ColourSet{1, 0, 0, 0};
    else if (n >= 3 && n <= 15)
        set = ColourSet{0, 3, 2, 3};
    else if (n >= 16 && n <= 256)
        set = ColourSet{7, 1, 4, 0};
}

void RingBell() {
    std::fputc('\a', stdout);
    // The bell has no line end after it and could otherwise wait in the output buffer.
    std::fflush(stdout);
}

// ---- Input fields --------------------------------------------------------------------------

std::string InputLine(int x, int y, const std::string& defaultText, int maxLength,
                      const std::string& prompt, const ColourSet& colours,
                      InputCharacters accepted) {
    // A default (a stored name, say) is kept whole, however long; what is typed stays within the
    // field's own length, or within the default's while that is edited.
    std::string original = defaultText.substr(0, FileNameLength);
    const int fieldLength = IntMin(maxLength, TextItemLength);
    // With a field length of 8 and a default of 12 characters, the default can be edited at up to
    // 12, but typing over it brings the limit down to 8.
    int limit = IntMax(fieldLength, static_cast<int>(original.size()));
    MenuDefinition menu;
    menu.title = prompt.substr(0, MenuTitleLength);
    menu.entryCount = 1;
    menu.rows = 1;
    menu.width = InputEntryWidth;
    menu.entries[1] = FieldEntry(original);
    HideMouseCursor();
    int handle = OpenMenuItem(x, y, menu, colours);
    if (!FinishOpen()) return "";

    std::string text = original;
    bool first = true;
    int ch = 0;
    do {
        int buttons = 0, mx = 0, my = 0;
        ReadMouse(buttons, mx, my);
        int hit = buttons == LeftButton ? HitMenuItem(handle, mx, my) : 0;
        if (!input::KeyPressed()) {
            // In a do-while loop, continue goes to the condition; ch still holds the last key,
            // which was not Enter, so polling goes on.
            if (hit == 0) continue;
            ch = input::KeyEnter; // the field was clicked
            break;
        }
        ch = input::ReadKey();
        // Only the very first key can replace the default. If that key is Backspace or Del, the
        // default is kept and edited. The character that cleared the text is appended further down
        // like any other.
        if (Accepts(accepted, ch) && first) {
            text.clear(); // typing replaces the default
            limit = fieldLength;
        }
        first = false;
        if (ch == 0) {
            // ReadKey has to stand first in this condition: with an empty text the second code
            // would otherwise stay unread and be taken for a typed character.
            if (input::ReadKey() == input::ScanDel && !text.empty()) text.pop_back();
        } else if (ch == input::KeyBackspace && !text.empty()) {
            text.pop_back();
        } else if (Accepts(accepted, ch) && static_cast<int>(text.size()) < limit) {
            text.push_back(static_cast<char>(ch));
        } else if (ch == input::KeyEsc) {
            text = original;
            // Ends the loop as Enter does, after the redraw below has shown the default again.
            // Characters beyond the limit, and Backspace on an empty text, reach the bell instead.
            ch = input::KeyEnter;
        } else if (ch != input::KeyEnter) {
            RingBell();
        }
        menu.entries[1] = FieldEntry(text);
        HideMouseCursor();
        RedrawMenuItem(handle, menu, colours);
        ShowMouseCursor();
    } while (ch != input::KeyEnter);
    CloseItem(handle);
    return text;
}

std::string InputText(int x, int y, const std::string& defaultText, int maxLength,
                      const std::string& prompt, const ColourSet& colours) {
    return InputLine(x, y, defaultText, maxLength, prompt, colours, InputCharacters::Text);
}

int InputInteger(int x, int y, int defaultValue, const std::string& prompt,
                 const ColourSet& colours, FieldText* read) {
    std::string shown = defaultValue == 0 ? "" : std::to_string(defaultValue);
    std::string text =
        InputLine(x, y, shown, IntegerFieldLength, prompt, colours, InputCharacters::Integer);
    int value = 0;
    if (!ParseInteger(NumberText(text), value, -32768, 32767)) {
        SetPendingError(ErrorIntegerConversion);
        Tell(read, NumberText(text).empty() ? FieldText::Empty : FieldText::Unreadable);
        return 0;
    }
    Tell(read, FieldText::Number);
    return value;
}

// The value is rounded to what the field shows: accepting a default of 1.234 unchanged makes
// InputReal return 1.23. For 2.5 the text is padded to ten characters with leading blanks, which
// NumberText strips again.
std::string RealFieldDefault(double value) {
    // As every file and report writes numbers: halves rounded away from zero.
    return value != 0 ? FormatFixed(value, 10, 2) : std::string();
}

namespace {

// The value of a real field's text: blanks around it skipped, one comma standing for the
// decimal point when there is no point. False when it is no number.
bool ReadRealText(const std::string& text, double& value) {
    std::string number(NumberText(text));
    const std::size_t comma = number.find(',');
    if (comma != std::string::npos) {
        // Many write the decimal point as a comma; a second separator makes it no number.
        if (number.find(',', comma + 1) != std::string::npos ||
            number.find('.') != std::string::npos)
            return false;
        number[comma] = '.';
    }
    return ParseReal(number, value);
}

} // namespace

double InputReal(int x, int y, double defaultValue, const std::string& prompt,
                 const ColourSet& colours, FieldText* read) {
    std::string shown = RealFieldDefault(defaultValue);
    std::string text =
        InputLine(x, y, shown, RealFieldLength, prompt, colours, InputCharacters::Real);
    double value = 0;
    if (!ReadRealText(text, value)) {
        SetPendingError(ErrorRealConversion);
        Tell(read, NumberText(text).empty() ? FieldText::Empty : FieldText::Unreadable);
        return 0;
    }
    Tell(read, FieldText::Number);
    return value;
}

// ---- Colours -------------------------------------------------------------------------------

int ChooseColour(int x, int y, int colourCount, int current, const std::string& title,
                 const ColourSet& paletteColours) {
    int n = IntMin(colourCount, gfx::GetMaxColor() + 1);
    HideMouseCursor();
    int handle = OpenPaletteItem(x, y, n, title, paletteColours);
    if (!FinishOpen()) return 0;
    Choice choice;
    do {
        // Entries count from 1 and colours from 0, so entry 5 is colour 4. Esc gives n + 1, one
        // past the colours, which the return below turns into current: with 16 colours that is 17.
        choice = GetChoice(handle, n + 1);
    } while (choice.help || choice.number < 1 || choice.number > n + 1);
    CloseItem(handle);
    return choice.number <= n ? choice.number - 1 : current;
}

namespace {

// One run of the colour-set menu: the set edited, the colours offered, and the open menu.
struct ColourSetRun {
    ColourSet& set;
    const ColourSet& palette;
    const MenuDefinition& menu;
    int handle = 0;
    bool close = false;
};

int PickColour(ColourSetRun& run, const Choice& c, int current, const char* title) {
    return ChooseColour(c.x, c.y, gfx::GetMaxColor() + 1, current, title, run.palette);
}

void BackgroundColour(ColourSetRun& run, const Choice& c) {
    run.set.background = PickColour(run, c, run.set.background, "BACKGROUND");
}

void BorderColour(ColourSetRun& run, const Choice& c) {
    run.set.border = PickColour(run, c, run.set.border, "  BORDER  ");
}

void HighlightColour(ColourSetRun& run, const Choice& c) {
    run.set.highlight = PickColour(run, c, run.set.highlight, " HILIGHT  ");
}

void StandardColour(ColourSetRun& run, const Choice& c) {
    run.set.standard = PickColour(run, c, run.set.standard, " STANDARD ");
}

// The menu drawn again in the set's colours as they now stand.
void TestColours(ColourSetRun& run, const Choice&) {
    HideMouseCursor();
    RedrawMenuItem(run.handle, run.menu, run.set);
    ShowMouseCursor();
    WaitMouseRelease();
}

void QuitColourSet(ColourSetRun& run, const Choice&) {
    run.close = true;
}

const MenuItem<ColourSetRun> ColourSetItems[] = {
    {"background color", BackgroundColour}, {"border color", BorderColour},
    {"hilight color", HighlightColour},     {"standard color", StandardColour},
    {"* test colors *", TestColours},       {"* quit this menu *", QuitColourSet},
};

} // namespace

MenuDefinition ColourSetMenu(const std::string& title) {
    const std::string shown = title.substr(0, MenuTitleLength);
    MenuDefinition menu = ItemMenu(shown, ColourSetItems, 0);
    menu.width = IntMin(IntMax(18, static_cast<int>(shown.size())), MenuEntryLength);
    return menu;
}

bool EditColourSet(int x, int y, const std::string& title, const ColourSet& paletteColours,
                   ColourSet& set) {
    const MenuDefinition menu = ColourSetMenu(title);
    HideMouseCursor();
    ColourSetRun run{set, paletteColours, menu};
    run.handle = OpenMenuItem(x, y, menu, set);
    if (!FinishOpen()) return true;
    while (!run.close) {
        Choice c = GetChoice(run.handle, menu.entryCount);
        if (!c.help) RunChosenItem(ColourSetItems, 0, run, c);
    }
    return CloseItem(run.handle);
}
