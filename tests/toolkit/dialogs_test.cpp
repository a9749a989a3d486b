// Dialogs driven by scripted mouse and keyboard input: choosing by number, by click and by Esc,
// yes/no defaults, the input fields and their conversions, colours, and the pending error.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/input.h"
#include "tests/support/scripted_screen.h"
#include "toolkit/dialogs.h"
#include "toolkit/menu_items.h"

using namespace stack_test;

namespace {

// The fields stand in the order background, border, highlight, standard. These are also the values
// DefaultColourSet gives for 16 colours.
const ColourSet Colours{7, 1, 4, 0};

// Builds one click line in screen coordinates. The closing newline lets several results be joined
// with + into one script that runs in that order.
std::string Click(const char* button, int x, int y) {
    return std::string("click ") + button + " " + std::to_string(x) + " " + std::to_string(y) +
           "\n";
}

// Where entry k of the menu lies when a dialog opens it at (320, 240).
std::string ClickOnEntry(const MenuDefinition& menu, int k, const char* button = "left") {
    // The position is computed without opening anything, so a script can be written before its
    // dialog exists. It holds only if the dialog is then opened at (320, 240) with the same title,
    // entry counts and width as the menu passed here.
    StackItem item = MenuGeometry(320, 240, menu);
    int x, y;
    EntryPoint(item, k, x, y);
    return Click(button, x, y);
}

// Every test starts on a new screen and must leave the item stack empty and its script fully read.
// The second check also proves that input meant to be ignored did not close a dialog: had it done
// so, the lines after it would be left over.
class DialogsTest : public ::testing::Test {
  protected:
    void SetUp() override { StartScreen(); }
    void TearDown() override {
        EXPECT_EQ(CurrentWindowStack().count, 0) << "a dialog left its item open";
        EXPECT_EQ(events::Remaining(), 0) << "a dialog ended before its input was used up";
        // Takes out any movement handler a test installed, so that CaptureScreen is not called
        // during later tests.
        input::MouseSetHandler(0, nullptr);
    }
};

TEST_F(DialogsTest, TypedDigitsChooseByNumber) {
    MenuDefinition menu = Menu("GLOBAL MENU", 13, 13, 18);
    // Digits are gathered until the number is ended: after the 1 the menu must still wait,
    // although 1 is an entry itself, and only Enter turns 12 into the choice.
    Script("key 12{Enter}\n");
    EXPECT_EQ(ChooseFromMenu(320, 240, menu, Colours), 12);
    Script("key x\nkey 3{Enter}\n"); // a letter chooses nothing, the menu waits on
    EXPECT_EQ(ChooseFromMenu(320, 240, menu, Colours), 3);
    Script("key 99{Enter}\nkey 4 \n"); // beyond the last entry: nothing; a blank ends a number
    EXPECT_EQ(ChooseFromMenu(320, 240, menu, Colours), 4);
    // A help key makes the choice after it only ask again; an extended key chooses nothing.
    Script("key h\nkey 2{Enter}\nkey {Up}\nkey 5{Enter}\n");
    // Were the h ignored, the call would return 2. Instead 2 is used up by the help request, {Up}
    // passes without effect, and 5 is the first real choice.
    EXPECT_EQ(ChooseFromMenu(320, 240, menu, Colours), 5);
}

// Six entries, so Esc gives 6. AskYesNo and ChooseColour show the same effect: there Esc gives the
// default answer or the current colour.
TEST_F(DialogsTest, EscChoosesTheLastEntry) {
    MenuDefinition menu = Menu("M", 6, 3, 10);
    Script("key {Esc}\n");
    EXPECT_EQ(ChooseFromMenu(320, 240, menu, Colours), 6);
}

TEST_F(DialogsTest, LeftClickChoosesRightClickOnlyAsksAgain) {
    MenuDefinition menu = Menu("M", 6, 3, 10);
    Script(ClickOnEntry(menu, 2, "right") + ClickOnEntry(menu, 5));
    EXPECT_EQ(ChooseFromMenu(320, 240, menu, Colours), 5);
}

TEST_F(DialogsTest, ClickOnTitleOrEmptyCellChoosesNothing) {
    MenuDefinition menu = Menu("M", 5, 3, 10);
    StackItem item = MenuGeometry(320, 240, menu);
    // Three clicks in order: on the title line, on the cell where a sixth entry would lie in a
    // menu of five, and on entry 4. Only the last may end the call.
    Script(Click("left", item.left + item.width / 2, item.top + 6) + ClickOnEntry(menu, 6) +
           ClickOnEntry(menu, 4));
    EXPECT_EQ(ChooseFromMenu(320, 240, menu, Colours), 4);
}

TEST_F(DialogsTest, MenuGivesTheScreenBack) {
    // With a painted background, a menu that merely blanked its area on closing would not pass the
    // comparison below.
    PaintBackground();
    auto before = Screen();
    Script("key 1{Enter}\n");
    ChooseFromMenu(100, 100, Menu("M", 3, 3, 8), Colours);
    EXPECT_EQ(Screen(), before);
}

TEST_F(DialogsTest, MenuThatCannotOpenGivesZero) {
    // Fills the item stack to its limit, so the next menu has no room. No script is needed,
    // because the call returns without waiting for input.
    for (int k = 1; k <= MaxStackItems; k++)
        OpenMenuItem(320, 240, Menu("full", 1, 1, 4), Colours);
    // Entries count from 1, so 0 cannot be confused with a choice.
    EXPECT_EQ(ChooseFromMenu(320, 240, Menu("M", 3, 3, 8), Colours), 0);
    EXPECT_EQ(CurrentPendingError().code, ErrorTooManyItems);
    // Items are removed from the last opened down to the first, which leaves the stack empty as
    // TearDown demands.
    for (int k = MaxStackItems; k >= 1; k--)
        RemoveItem(k);
}

struct YesNoCase {
    const char* what;
    bool defaultAnswer;
    std::string input; // "" for a click on entry clickEntry
    int clickEntry;
    bool answer;
};

// The default answer is placed second because Esc chooses the last entry. With default yes, entry
// 1 is no and entry 2 is yes; with default no, the two are exchanged, so the number 1 means yes.
TEST_F(DialogsTest, AskYesNoKeepsTheDefaultInTheSecondEntry) {
    const YesNoCase cases[] = {
        {"default yes, Esc", true, "key {Esc}\n", 0, true},
        {"default yes, click on no", true, "", 1, false},
        {"default yes, click on yes", true, "", 2, true},
        {"default no, Esc", false, "key {Esc}\n", 0, false},
        {"default no, 1 is yes", false, "key 1{Enter}\n", 0, true},
        {"default no, 2 is no", false, "key 2{Enter}\n", 0, false},
    };
    const std::string question = "full report?";
    // The question has 12 characters, and (12 + 2) / 2 * 2 gives an even width of 14. This must
    // agree with the width AskYesNo uses for its own menu, or the computed clicks may miss their
    // entries.
    MenuDefinition menu = Menu(question, 2, 2, ((12 + 2) / 2) * 2);
    for (const YesNoCase& c : cases) {
        SCOPED_TRACE(c.what);
        Script(c.input.empty() ? ClickOnEntry(menu, c.clickEntry) : c.input);
        EXPECT_EQ(AskYesNo(320, 240, c.defaultAnswer, question, Colours), c.answer);
    }
}

// A full stack gives neither answer entry, and the result is then the reverse of the default. A
// caller must not take it for the default when no item can be opened.
TEST_F(DialogsTest, AskYesNoThatCannotOpenGivesTheOppositeOfTheDefault) {
    for (int k = 1; k <= MaxStackItems; k++)
        OpenMenuItem(320, 240, Menu("full", 1, 1, 4), Colours);
    EXPECT_FALSE(AskYesNo(320, 240, true, "sure?", Colours));
    EXPECT_TRUE(AskYesNo(320, 240, false, "sure?", Colours));
    for (int k = MaxStackItems; k >= 1; k--)
        RemoveItem(k);
}

struct TextCase {
    const char* what;
    std::string defaultText;
    int maxLength;
    std::string keys;
    std::string result;
};

// The length is 10 + 400 + 11 = 421 characters, far more than the field limits of 50 and 3 used
// with it.
const std::string LongDefault = "/home/lab/" + std::string(400, 'g') + "/lambda.map";

TEST_F(DialogsTest, InputTextEditing) {
    // The first key decides what happens to the default. A printable key clears it; Backspace, Del
    // or an unknown extended key keeps it for editing, so {Up}{Left}y turns x into xy. For the
    // long default, two Backspaces leave 419 characters, x and y fill it up to 421 again, and z is
    // refused.
    const TextCase cases[] = {
        {"Enter keeps the default", "zuben.out", 30, "{Enter}", "zuben.out"},
        {"first printable key replaces the default", "zuben.out", 30, "ab{Enter}", "ab"},
        {"Backspace first edits the default", "zuben.out", 30, "{Backspace}x{Enter}", "zuben.oux"},
        {"Del removes the last character", "abc", 30, "{Del}{Del}{Enter}", "a"},
        {"Esc gives the default back after edits", "zuben.out", 30, "new{Backspace}{Esc}",
         "zuben.out"},
        {"a full field takes no more", "", 3, "abcdef{Enter}", "abc"},
        {"Backspace on an empty field", "", 5, "{Backspace}{Backspace}q{Enter}", "q"},
        {"a blank is a character", "x", 10, "a b{Enter}", "a b"},
        {"unknown extended keys do nothing", "x", 10, "{Up}{Left}y{Enter}", "xy"},
        // A stored name longer than the field (an absolute path from the file chooser) is
        // kept whole, and may be edited within its own length; typing anew obeys the field.
        {"a long default is kept whole", LongDefault, 50, "{Enter}", LongDefault},
        {"a long default is edited", LongDefault, 50, "{Backspace}{Backspace}xyz{Enter}",
         LongDefault.substr(0, LongDefault.size() - 2) + "xy"},
        {"typing anew obeys the field", LongDefault, 3, "abcdef{Enter}", "abc"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        Script("key " + c.keys + "\n");
        EXPECT_EQ(InputText(320, 240, c.defaultText, c.maxLength, "filename:", Colours), c.result);
    }
}

TEST_F(DialogsTest, ClickOnTheFieldAccepts) {
    // Title, entry count and width repeat those of the input field, so that the click lands on it.
    // No Enter follows: the click alone accepts the typed abc.
    MenuDefinition field = Menu("filename:", 1, 1, InputEntryWidth);
    Script("key abc\n" + ClickOnEntry(field, 1));
    EXPECT_EQ(InputText(320, 240, "zuben.out", 30, "filename:", Colours), "abc");
}

// The handler is a plain function without arguments, so the picture has to be passed to the test
// through this variable.
std::vector<std::uint8_t> captured;
void CaptureScreen() {
    captured = Screen();
}

TEST_F(DialogsTest, LongFieldShowsItsLast19Characters) {
    const std::string typed = "abcdefghijklmnopqrstuvwxy"; // 25 characters
    // The field as it must look: the last 19 characters and the mark, drawn as a redraw does.
    MenuDefinition expected = Menu("name:", 1, 1, InputEntryWidth);
    // Entries count from 1. Dropping the first 6 of 25 characters leaves the 19 from g to y.
    expected.entries[1] = typed.substr(6) + "_";
    int handle = OpenMenuItem(320, 240, expected, Colours);
    RedrawMenuItem(handle, expected, Colours);
    auto reference = Screen();
    // The reference item must be gone before InputText opens its own, so that both are drawn at
    // the same place over the same screen.
    RemoveItem(handle);

    input::MouseSetHandler(1, CaptureScreen); // a move made while the field waits takes a picture
    // The move stands between the typing and Enter, so the picture is taken when all 25 characters
    // are in and the field is still open.
    Script("key " + typed + "\nmove 3 3\nkey {Enter}\n");
    EXPECT_EQ(InputText(320, 240, "", 30, "name:", Colours), typed);
    EXPECT_TRUE(captured == reference);
}

struct IntegerCase {
    const char* what;
    int defaultValue;
    std::string keys;
    int result;
    int error;
};

// The accepted range is that of a signed 16-bit number: 32767 passes, 32768 fails. A default of 0
// leaves the field empty, so Enter alone is an error there, while a default of 42 is kept.
TEST_F(DialogsTest, InputIntegerConversion) {
    const IntegerCase cases[] = {
        {"a number", 0, "123{Enter}", 123, ErrorNone},
        {"negative", 5, "-17{Enter}", -17, ErrorNone},
        {"with a plus sign", 5, "+8{Enter}", 8, ErrorNone},
        {"default kept", 42, "{Enter}", 42, ErrorNone},
        {"lowest", 0, "-32768{Enter}", -32768, ErrorNone},
        {"highest", 0, "32767{Enter}", 32767, ErrorNone},
        {"empty field", 0, "{Enter}", 0, ErrorIntegerConversion},
        {"only a sign", 0, "+{Enter}", 0, ErrorIntegerConversion},
        {"sign inside", 0, "1-2{Enter}", 0, ErrorIntegerConversion},
        {"above 16 bits", 0, "32768{Enter}", 0, ErrorIntegerConversion},
        {"far below 16 bits", 0, "-999999{Enter}", 0, ErrorIntegerConversion},
        {"letters are refused by the field", 0, "7x{Enter}", 7, ErrorNone},
        // A separator is taken into the field, and makes its text no whole number.
        {"a decimal comma", 0, "2,5{Enter}", 0, ErrorIntegerConversion},
        {"a decimal point", 0, "2.5{Enter}", 0, ErrorIntegerConversion},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.what);
        Script("key " + c.keys + "\n");
        EXPECT_EQ(InputInteger(320, 240, c.defaultValue, "number:", Colours), c.result);
        // A failed conversion returns 0, which is also a valid number; only the pending error
        // tells the two apart.
        EXPECT_EQ(CurrentPendingError().code, c.error);
        EXPECT_EQ(CurrentPendingError().text,
                  c.error == ErrorNone ? "" : "Error in integer conversion");
        // Clears the error, so that it cannot be taken for a result of the next case.
        SetPendingError(ErrorNone);
    }
}

struct RealCase {
    const char* what;
    double defaultValue;
    std::string keys;
    double result;
    int error;
};

TEST_F(DialogsTest, InputRealConversion) {
    // One separator, comma or point, may serve as the decimal point: 0,088 gives 0.088, but 1.2,3
    // has two and fails. The default goes through its two-decimal text, so 1.234 comes back as
    // 1.23. 0.125 is exact in binary and must become 0.13, where rounding halves to even would
    // give 0.12.
    const RealCase cases[] = {
        {"a number", 0, "2.69{Enter}", 2.69, ErrorNone},
        {"exponent", 0, "1.5e2{Enter}", 150, ErrorNone},
        {"default with two decimals kept", 2.5, "{Enter}", 2.5, ErrorNone},
        {"default rounded to two decimals", 1.234, "{Enter}", 1.23, ErrorNone},
        {"exact half of the default rounded away from zero", 0.125, "{Enter}", 0.13, ErrorNone},
        {"empty field", 0, "{Enter}", 0, ErrorRealConversion},
        {"only a point", 0, ".{Enter}", 0, ErrorRealConversion},
        {"two points", 0, "1.2.3{Enter}", 0, ErrorRealConversion},
        {"too large", 0, "9e999{Enter}", 0, ErrorRealConversion},
        {"a comma as the decimal point", 0, "0,088{Enter}", 0.088, ErrorNone},
        {"a comma before an exponent", 0, "-1,5E2{Enter}", -150, ErrorNone},
        {"two commas", 0, "1,2,3{Enter}", 0, ErrorRealConversion},
        {"a comma and a point", 0, "1.2,3{Enter}", 0, ErrorRealConversion},
        {"a comma alone", 0, ",{Enter}", 0, ErrorRealConversion},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.what);
        Script("key " + c.keys + "\n");
        EXPECT_DOUBLE_EQ(InputReal(320, 240, c.defaultValue, "size:", Colours), c.result);
        EXPECT_EQ(CurrentPendingError().code, c.error);
        EXPECT_EQ(CurrentPendingError().text,
                  c.error == ErrorNone ? "" : "Error in real conversion");
        SetPendingError(ErrorNone);
    }
}

TEST_F(DialogsTest, MessageBoxClosesOnKeyOrClickInside) {
    PaintBackground();
    auto before = Screen();
    Script("key x\n");
    // False means the box was shown and closed; a box that finds no room on the stack returns
    // true.
    EXPECT_FALSE(MessageBox(320, 240, "a message", 20, Colours));
    EXPECT_EQ(Screen(), before);
    // A click outside the box does not close it; one inside does.
    Script(Click("left", 5, 5) + Click("left", 320, 240));
    EXPECT_FALSE(MessageBox(320, 240, "a message", 20, Colours));
    Script("key q\n");
    // Nothing is returned to compare here. TearDown checks that the key was read and the box
    // removed.
    NotImplementedBox(320, 240, Colours);
}

// The result tells whether an error was pending, so the first call returns false and needs no
// input.
TEST_F(DialogsTest, PendingErrorIsShownInABoxThatClearsIt) {
    EXPECT_FALSE(ShowPendingError(320, 240));
    SetPendingError(ErrorIntegerConversion);
    Script("key x\n");
    EXPECT_TRUE(ShowPendingError(320, 240));
    EXPECT_EQ(CurrentPendingError().code, ErrorNone);
}

TEST_F(DialogsTest, PendingErrorWithAFullStackOnlyRings) {
    for (int k = 1; k <= MaxStackItems; k++)
        OpenMenuItem(320, 240, Menu("full", 1, 1, 4), Colours);
    SetPendingError(ErrorDirectory);
    EXPECT_TRUE(ShowPendingError(320, 240)); // no box, no input needed
    // The failed attempt to open the box replaces the directory error with its own. An error is
    // therefore still pending after the call, and a caller repeating it until none is left would
    // not finish while the stack stays full.
    EXPECT_EQ(CurrentPendingError().code, ErrorTooManyItems);
    EXPECT_TRUE(MessageBox(320, 240, "no room", 10, Colours));
    for (int k = MaxStackItems; k >= 1; k--)
        RemoveItem(k);
}

TEST_F(DialogsTest, ChooseColourFromThePalette) {
    // Entries count from 1 and colours from 0, so entry 5 is colour 4 and entry 16 is colour 15.
    Script("key 5{Enter}\n");
    EXPECT_EQ(ChooseColour(320, 240, 16, 3, "BACKGROUND", Colours), 4);
    Script("key {Esc}\n");
    EXPECT_EQ(ChooseColour(320, 240, 16, 3, "BACKGROUND", Colours), 3);
    Script("key 40{Enter}\nkey h5{Enter}\nkey 16{Enter}\n"); // beyond the palette, help: none
    EXPECT_EQ(ChooseColour(320, 240, 16, 3, "BACKGROUND", Colours), 15);
    // Although 300 colours are passed, the palette ends at 16, so entry 17 is the one that keeps
    // colour 9.
    Script("key 17{Enter}\n"); // one past the colours keeps the current one
    EXPECT_EQ(ChooseColour(320, 240, 300, 9, "BACKGROUND", Colours), 9);
}

TEST_F(DialogsTest, EditColourSetChangesTheSetInPlace) {
    // A separate set is edited while the menus are drawn in Colours, so changes do not affect the
    // look of the open dialogs.
    ColourSet set{7, 1, 4, 0};
    const MenuDefinition menu = ColourSetMenu("c_screen");
    // Finds the entry's number by its text, so the script does not depend on the order of the
    // menu.
    const auto entry = [&](const char* text) {
        return "key " + std::to_string(EntryNumber(menu, text)) + "{Enter}\n";
    };
    // Each colour entry is followed by the answer to the palette it opens; the test and quit
    // entries need none. Highlight is not visited and must stay 4.
    Script(entry("background color") + "key 3{Enter}\n" + // colour 2
           entry("standard color") + "key 16{Enter}\n" +  // colour 15
           entry("border color") + "key {Esc}\n" +        // kept
           entry("* test colors *") + entry("* quit this menu *"));
    EXPECT_FALSE(EditColourSet(320, 240, "c_screen", Colours, set));
    EXPECT_EQ(set.background, 2);
    EXPECT_EQ(set.border, 1);
    EXPECT_EQ(set.highlight, 4);
    EXPECT_EQ(set.standard, 15);
}

TEST_F(DialogsTest, DefaultColourSetsByColourCount) {
    struct Case {
        int colours;
        ColourSet set;
    };
    const Case cases[] = {
        {2, {1, 0, 0, 0}}, {4, {0, 3, 2, 3}}, {16, {7, 1, 4, 0}}, {256, {7, 1, 4, 0}}};
    for (const Case& c : cases) {
        // No expected set contains a 9, so a field that was not written shows up.
        ColourSet set{9, 9, 9, 9};
        DefaultColourSet(set, c.colours);
        EXPECT_EQ(set.background, c.set.background) << c.colours;
        EXPECT_EQ(set.border, c.set.border) << c.colours;
        EXPECT_EQ(set.highlight, c.set.highlight) << c.colours;
        EXPECT_EQ(set.standard, c.set.standard) << c.colours;
    }
    // A colour count of 0 must leave the set as it was.
    ColourSet untouched{9, 9, 9, 9};
    DefaultColourSet(untouched, 0);
    EXPECT_EQ(untouched.background, 9);
}

} // namespace
