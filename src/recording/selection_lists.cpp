// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/selection_lists.h"

#include <cstdint>

#include "platform/platform.h"

// Refills a dialog's list box from a directory pattern through messages, and reads the selected
// row's text back straight from the list window's own items.
void fill_list(hwnd dialog, int id, unsigned attributes, const std::string& path_pattern) {
    send_dlg_item_message(dialog, id, LB_RESETCONTENT, 0, 0);
    send_dlg_item_message(
        dialog, id, LB_DIR, attributes,
        static_cast<lparam>(reinterpret_cast<std::intptr_t>(path_pattern.c_str())));
}

std::optional<std::string> selected_entry(hwnd dialog, int id) {
    const lresult index = send_dlg_item_message(dialog, id, LB_GETCURSEL, 0, 0);
    const window_record* list = find_window(get_dlg_item(dialog, id));
    // LB_ERR must be ruled out before the index is cast to an unsigned size, and the bound keeps
    // it inside the stored items.
    if (index == LB_ERR || list == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= list->items.size()) {
        return std::nullopt;
    }
    return list->items[static_cast<std::size_t>(index)];
}
