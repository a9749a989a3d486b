// The frame every command menu shares (see command_menu.h).
#include "editor/command_menu.h"

#include <filesystem>

#include "editor/program_state.h"
#include "model/text_lines.h"
#include "model/work_file.h"
#include "platform/graphics.h"
#include "platform/number_text.h"
#include "toolkit/mouse.h"

int OpenCommandMenu(int x, int y, const MenuDefinition& menu, const ColourSet& colours) {
    HideMouseCursor();
    int before = CurrentWindowStack().count;
    int handle = OpenMenuItem(x, y, menu, colours);
    ShowMouseCursor();
    WaitMouseRelease();
    // Opening clears the pending error, so one left now means the menu is not on the screen.
    if (ShowPendingError(gfx::GetMaxX() / 2, gfx::GetMaxY() / 2) || handle == before)
        return 0;
    return handle;
}

Choice NextCommand(int handle, int escapeValue) {
    for (;;) {
        // The click that made the last choice is over before the next one is read: a button
        // still held would choose the same entry again at once (a toggle undone by itself).
        WaitMouseRelease();
        Choice choice = GetChoice(handle, escapeValue);
        if (!choice.help)
            return choice;
    }
}

void RefuseAnswer(int x, int y, const std::string& text, int lineWidth) {
    RingBell();
    MessageBox(x, y, text, lineWidth, zuben.settings.config.c_message);
}

std::string SavedMessage(const std::string& fileName) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(fileName, error);
    if (error) path = fileName;
    return "saved to " + path.lexically_normal().string();
}

void TellSaved(int x, int y, const std::string& fileName) {
    const std::string text = SavedMessage(fileName);
    MessageBox(x, y, text, IntMin(static_cast<int>(text.size()), WidestMessageLine),
               zuben.settings.config.c_message);
}

void MessageAtCentre(const std::string& text, int lineWidth) {
    MessageBox(gfx::GetMaxX() / 2, gfx::GetMaxY() / 2, text, lineWidth,
               zuben.settings.config.c_message);
}

void CloseCommandMenu(int handle) {
    HideMouseCursor();
    RemoveItem(handle);
    ShowMouseCursor();
    WaitMouseRelease();
}

namespace {

constexpr int SizeRefusalWidth = 40;

// The answer of a number field once it reads: an unreadable text is refused with the field's
// pending message and the field asked again; an empty one stands for 0 and leaves no error.
template <typename Ask> auto AskUntilRead(int x, int y, Ask ask) {
    for (;;) {
        FieldText read = FieldText::Number;
        auto answer = ask(read);
        if (read == FieldText::Unreadable) {
            ShowPendingError(x, y);
            continue;
        }
        if (read == FieldText::Empty) SetPendingError(ErrorNone);
        return answer;
    }
}

} // namespace

double AskReal(int x, int y, double value, const std::string& prompt, const ColourSet& colours) {
    double answer = AskUntilRead(
        x, y, [&](FieldText& read) { return InputReal(x, y, value, prompt, colours, &read); });
    if (value == 0) return answer;
    double offered = 0;
    ParseReal(TrimmedOfBlanks(RealFieldDefault(value)), offered);
    return answer == offered ? value : answer;
}

double AskSize(int x, int y, double value, const std::string& prompt, const ColourSet& colours) {
    for (;;) {
        const double answer = AskReal(x, y, value, prompt, colours);
        if (SizeFitsWorkFile(answer)) return answer;
        RefuseAnswer(x, y, SizeTooLargeMessage, SizeRefusalWidth);
    }
}

int AskInteger(int x, int y, int value, const std::string& prompt, const ColourSet& colours) {
    return AskUntilRead(
        x, y, [&](FieldText& read) { return InputInteger(x, y, value, prompt, colours, &read); });
}
