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

#include "platform/types.h"

constexpr int FIELD_ID_LIMIT = 1024;  // the display windows' controls have ids below this
constexpr int FIELD_WINDOW_SLOTS = 6;

struct field_window_table {
    hwnd window = 0;                         // 0: the slot is free
    std::array<hwnd, FIELD_ID_LIMIT> by_id;  // first control with each id, 0 none
};

// Written by resolve_field_controls and forget_field_controls only.
struct field_controls_state {
    std::array<field_window_table, FIELD_WINDOW_SLOTS> tables{};
};
extern field_controls_state field_controls;

void resolve_field_controls(hwnd window);
void forget_field_controls(hwnd window);
// The control with that id of a display window; 0 when it has none.
hwnd field_control(hwnd window, int id);
