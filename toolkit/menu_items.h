// A fixed menu as one table of entries, each a text and what choosing it does, so that the
// order of the texts is the only order there is: no number elsewhere names an entry. A menu
// that lists the names of a table first (markers, enzymes, printers) has its fixed entries
// after them.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "model/capacities.h"
#include "toolkit/dialogs.h"
#include "toolkit/window_stack.h"

// One entry of a fixed menu: the text shown and what choosing it does, with the choice (its
// position on the screen). The entry's number is its place in the table, from 1, after the
// names the menu lists before its items.
template <typename Run> struct MenuItem {
    const char* text;
    void (*action)(Run& run, const Choice& choice);
};

// Appends the texts of a table of items to menu (each cut to MenuEntryShown), one row each.
template <typename Items> void AddItemEntries(MenuDefinition& menu, const Items& items) {
    for (const auto& item : items)
        if (menu.entryCount < MaxMenuEntries)
            menu.entries[++menu.entryCount] = std::string(item.text).substr(0, MenuEntryShown);
    menu.rows = menu.entryCount;
}

// A fixed menu in one column: the title, the texts of the items, entry width.
template <typename Items>
MenuDefinition ItemMenu(const std::string& title, const Items& items, int width) {
    MenuDefinition menu;
    menu.title = title;
    AddItemEntries(menu, items);
    menu.width = width;
    return menu;
}

// Runs the item that entry number choice.number stands for in a menu whose items follow
// `listed` names; false (nothing run) when the number is no item's.
template <typename Run, typename Items>
bool RunChosenItem(const Items& items, int listed, Run& run, const Choice& choice) {
    const int k = choice.number - listed;
    if (k < 1 || k > static_cast<int>(std::size(items))) return false;
    items[static_cast<std::size_t>(k) - 1].action(run, choice);
    return true;
}

// The number (from 1) of the entry that reads text, 0 when the menu has none (tests and
// scripts take entry numbers from the tables this way).
int EntryNumber(const MenuDefinition& menu, std::string_view text);
