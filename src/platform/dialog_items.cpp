// SPDX-License-Identifier: GPL-3.0-or-later
// Reaching a dialog's controls by identifier. The application writes to closed
// windows routinely, so a missing dialog or control is quietly nothing.
#include <algorithm>
#include <cstring>

#include "platform/message_loop.h"
#include "platform/window_table.h"

namespace {

bool is_control_of(hwnd control, hwnd dialog, int id) {
    const window_entry* entry = find_entry(control);
    return entry != nullptr && entry->record.owner == dialog && entry->record.id == id &&
           entry->record.kind != control_kind::none;
}

}  // namespace

hwnd get_dlg_item(hwnd dialog, int id) {
    window_entry* entry = find_entry(dialog);
    if (entry == nullptr) {
        return 0;
    }
    // The decoders write every field of every block, so the first control
    // with an id is remembered; a cached handle is used only while it still
    // names that control of this dialog.
    const auto cached = entry->control_by_id.find(id);
    if (cached != entry->control_by_id.end() && is_control_of(cached->second, dialog, id)) {
        return cached->second;
    }
    // One walk remembers the first control of every id: a window that looks
    // up each of its fields as it opens (a display) pays for one walk, not
    // one per field.
    hwnd found = 0;
    for (hwnd child : entry->record.children) {
        const window_entry* control = find_entry(child);
        if (control == nullptr) {
            continue;
        }
        const int child_id = control->record.id;
        const auto [kept, added] = entry->control_by_id.try_emplace(child_id, child);
        if (!added && !is_control_of(kept->second, dialog, child_id)) {
            kept->second = child;
        }
        if (found == 0 && child_id == id) {
            found = child;
        }
    }
    return found;
}

int get_dlg_ctrl_id(hwnd control) {
    const window_entry* entry = find_entry(control);
    return entry != nullptr ? entry->record.id : 0;
}

bool set_dlg_item_text(hwnd dialog, int id, std::string_view text) {
    const hwnd control = get_dlg_item(dialog, id);
    return control != 0 && set_window_text(control, text);
}

std::string get_dlg_item_text(hwnd dialog, int id) {
    return get_window_text(get_dlg_item(dialog, id));
}

int get_dlg_item_text(hwnd dialog, int id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::string text = get_dlg_item_text(dialog, id);
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

lresult send_dlg_item_message(hwnd dialog, int id, unsigned message, wparam wp, lparam lp) {
    const hwnd control = get_dlg_item(dialog, id);
    return control != 0 ? send_message(control, message, wp, lp) : 0;
}
