// SPDX-License-Identifier: GPL-3.0-or-later
// Menu bars: each window of a class with a menu gets its own copy of the
// template's items, whose check marks it then changes.
#include "platform/messages.h"
#include "platform/window_table.h"

namespace {

// Searches depth first in menu order, so the first of two items sharing an id wins. The pointer
// refers into the window's own vector and holds only while that menu is left unchanged.
menu_item* find_item(std::vector<menu_item>& items, int id) {
    for (auto& item : items) {
        // An item that opens a popup is never matched by its own id; only its entries are.
        if (!item.popup.empty()) {
            if (menu_item* inner = find_item(item.popup, id)) {
                return inner;
            }
        } else if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace

// Returns a copy, so a later check or gray in one window leaves the template as it was. No menu
// and an unknown template both give an empty list.
std::vector<menu_item> menu_for_class(const window_class& cls) {
    if (cls.menu == 0) {
        return {};
    }
    const menu_template* tpl = find_menu_template(cls.menu);
    return tpl != nullptr ? tpl->items : std::vector<menu_item>{};
}

bool menu_has_item(hwnd window, int id) {
    window_entry* entry = find_entry(window);
    return entry != nullptr && find_item(entry->record.menu, id) != nullptr;
}

// Returns whether the item was found, not its earlier state. Flags without MF_CHECKED clear the
// mark.
bool check_menu_item(hwnd window, int id, unsigned flags) {
    window_entry* entry = find_entry(window);
    menu_item* item = entry != nullptr ? find_item(entry->record.menu, id) : nullptr;
    if (item == nullptr) {
        return false;
    }
    const bool checked = (flags & MF_CHECKED) != 0;
    // The host hears only of real changes; setting the same state again still returns true.
    if (item->checked != checked) {
        item->checked = checked;
        notify(window, window_change::menu);
    }
    return true;
}

bool menu_item_checked(hwnd window, int id) {
    window_entry* entry = find_entry(window);
    const menu_item* item = entry != nullptr ? find_item(entry->record.menu, id) : nullptr;
    return item != nullptr && item->checked;
}

bool enable_menu_item(hwnd window, int id, unsigned flags) {
    window_entry* entry = find_entry(window);
    menu_item* item = entry != nullptr ? find_item(entry->record.menu, id) : nullptr;
    if (item == nullptr) {
        return false;
    }
    // Only the MF_GRAYED bit counts: flags without it enable the item.
    const bool grayed = (flags & MF_GRAYED) != 0;
    if (item->grayed != grayed) {
        item->grayed = grayed;
        notify(window, window_change::menu);
    }
    return true;
}

// A missing window or item counts as not enabled.
bool menu_item_enabled(hwnd window, int id) {
    window_entry* entry = find_entry(window);
    const menu_item* item = entry != nullptr ? find_item(entry->record.menu, id) : nullptr;
    return item != nullptr && !item->grayed;
}
