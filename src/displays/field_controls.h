// The controls of each open display window by identifier, found once when the
// window opens: the decoders write about a hundred fields for every
// housekeeping block, and each write then costs one index instead of a search
// among the dialog's controls.
//
// A window's table is made at its WM_INITDIALOG and dropped at its
// WM_DESTROY; the slot of a window that is gone is taken by the next one. A
// window without a table (more open at once than there are slots) is served
// by get_dlg_item.
#pragma once

#include <array>
#include <cstdint>

#include "platform/types.h"
#include "platform/window.h"

constexpr int FIELD_ID_LIMIT = 1024;  // the display windows' controls have ids below this
constexpr int FIELD_WINDOW_SLOTS = 6;

struct field_window_table {
    hwnd window = 0;                         // 0: the slot is free
    std::array<hwnd, FIELD_ID_LIMIT> by_id;  // first control with each id, 0 none
};

// Written by resolve_field_controls and forget_field_controls only.
struct field_controls_state {
    std::array<field_window_table, FIELD_WINDOW_SLOTS> tables{};
    // The table of each window handle, plus one; 0 for a window without one.
    // An index rather than a search, because the decoders go from window to
    // window (Power writes Status's battery fields) and a remembered last
    // table would be guessed wrong each time.
    std::array<std::uint8_t, 1 << 16> table_of_window{};
};
extern field_controls_state field_controls;

void resolve_field_controls(hwnd window);
void forget_field_controls(hwnd window);
// The table of a display window; nullptr when it has none.
inline field_window_table* field_table_of(hwnd window) {
    const std::uint8_t slot = field_controls.table_of_window[window];
    return slot != 0 ? &field_controls.tables[slot - 1] : nullptr;
}

// The control with that id of a display window; 0 when it has none. Inline:
// the decoders write about a hundred fields for every housekeeping block.
inline hwnd field_control(hwnd window, int id) {
    const field_window_table* table = field_table_of(window);
    if (table != nullptr && id > 0 && id < FIELD_ID_LIMIT) {
        return table->by_id[static_cast<std::size_t>(id)];
    }
    return get_dlg_item(window, id);
}
