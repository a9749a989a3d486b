// The lookup of a fixed menu's entries by their texts (see menu_items.h).
#include "toolkit/menu_items.h"

int EntryNumber(const MenuDefinition& menu, std::string_view text) {
    const std::string shown = std::string(text).substr(0, MenuEntryShown);
    for (int k = 1; k <= menu.entryCount; ++k)
        if (menu.entries[k] == shown) return k;
    return 0;
}
