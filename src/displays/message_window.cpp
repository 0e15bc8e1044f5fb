// SPDX-License-Identifier: GPL-3.0-or-later
// The message window: the last text block of the chosen type as eight lines
// of 64 characters, or any block at all under "Raw".
#include "common/app_windows.h"
#include "common/block.h"
#include "common/panel_controls.h"
#include "displays/decode_pass.h"
#include "displays/display_window.h"
#include "displays/display_windows.h"
#include "displays/message_types.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

// Puts the latest message block into the shared decoded record and, when its type letter is the
// chosen one, copies the record's lines into the dialog's controls. The dialog procedure handles
// the window's position and closing. Both sides rely on windows.message_window, where 0 means
// there is no window to write to.
static_assert(MESSAGE_LINE_COUNT == RECORD_LINE_COUNT, "the window shows every line of a record");

bool block_is_selected() {
    const message_kind* kind = find_message_kind(displays.message_type);
    if (kind == nullptr) {
        return false;  // Off
    }
    // The block's first byte is its type letter; a kind with letter 0 takes any block.
    return kind->letter == 0 || intake.message_block[0] == kind->letter;
}

lresult close_message_window(hwnd window) {
    destroy_window(window);
    return 1;
}

lresult message_command(hwnd window, wparam wp) {
    if (low_word(wp) == IDOK) {
        return close_message_window(window);
    }
    return 1;
}

}  // namespace

void show_message_block() {
    prime_record(displays.record);
    displays.record.set_routed(intake.message_block);
    // The record has taken the block by now, even with the window closed or another type chosen. A
    // block that fails this test leaves the window's earlier lines standing.
    if (!block_is_selected() || windows.message_window == 0) {
        return;
    }
    for (int line = 0; line < MESSAGE_LINE_COUNT; ++line) {
        set_dlg_item_text(windows.message_window, MESSAGE_FIRST_LINE + line,
                          displays.record.line(line));
    }
}

lresult message_window_proc(hwnd window, unsigned message, wparam wp, lparam) {
    switch (message) {
        case WM_INITDIALOG:
            return open_display_window(window, positions.msg, 0);
        case WM_MOVE:
            return track_display_window(window, positions.msg);
        case WM_COMMAND:
            return message_command(window, wp);
        case WM_CLOSE:
            return close_through_panel(PANEL_OFF_RADIO);
        case WM_DESTROY:
            return close_display_window(window, windows.message_window);
        default:
            return 0;
    }
}
