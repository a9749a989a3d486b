// The frame every command menu shares (see command_menu.h).
#include "editor/command_menu.h"

#include "platform/graphics.h"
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
        Choice choice = GetChoice(handle, escapeValue);
        if (!choice.help)
            return choice;
    }
}

void CloseCommandMenu(int handle) {
    HideMouseCursor();
    RemoveItem(handle);
    ShowMouseCursor();
    WaitMouseRelease();
}
