// SPDX-License-Identifier: GPL-3.0-or-later
// The control panel's commands: the display windows and the options window
// opened and closed by their boxes, the message window's selection, the
// events frame, playback and input logging.
#include <array>

#include "common/app_windows.h"
#include "common/archive_switch.h"
#include "common/bwcc.h"
#include "displays/decode_pass.h"
#include "displays/display_windows.h"
#include "displays/housekeeping_windows.h"
#include "displays/message_types.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "recording/logging.h"
#include "recording/playback.h"
#include "resources/options_ids.h"
#include "shell/control_panel.h"
#include "shell/options_dialog.h"
#include "shell/panel_handlers.h"

namespace {

// A window that a panel box opens and closes.
struct window_box {
    int box;
    hwnd window_handles::*window;
    int dialog;
    window_proc proc;
    bool owned_by_main_window;
    bool decodes;  // a housekeeping window shows the stored housekeeping block at once
};

constexpr window_box box_of(const housekeeping_window& window) {
    return {window.panel_box,
            window.handle,
            window.dialog,
            window.proc,
            window.owned_by_main_window,
            true};
}

// The housekeeping windows (displays/housekeeping_windows.h), then Options.
const std::array<window_box, HOUSEKEEPING_WINDOW_COUNT + 1> window_boxes = [] {
    std::array<window_box, HOUSEKEEPING_WINDOW_COUNT + 1> boxes{};
    for (std::size_t i = 0; i < HOUSEKEEPING_WINDOW_COUNT; ++i) {
        boxes[i] = box_of(housekeeping_windows[i]);
    }
    boxes[HOUSEKEEPING_WINDOW_COUNT] = {PANEL_OPTIONS_BOX,
                                        &window_handles::options_window,
                                        OPTIONS_DIALOG,
                                        options_dialog_proc,
                                        false,
                                        false};
    return boxes;
}();

// The "Blocks" radio buttons and the block letter each chooses (0: Raw).
struct message_selection {
    int button;
    char letter;
};

// "Raw", then the text types of the block type table (common/block_types.h).
const std::array<message_selection, 1 + TEXT_BLOCK_TYPE_COUNT> message_selections = [] {
    std::array<message_selection, 1 + TEXT_BLOCK_TYPE_COUNT> rows{};
    rows[0] = {PANEL_RAW_RADIO, 0};
    std::size_t next = 1;
    for (const block_type& type : block_types) {
        if (type.panel_radio != 0) {
            rows[next++] = {type.panel_radio, type.letter};
        }
    }
    return rows;
}();

bool exists(hwnd window) {
    return window != 0 && is_window(window);
}

void toggle_window(hwnd panel, const window_box& row) {
    hwnd& window = windows.*row.window;
    if (exists(window)) {
        set_panel_check(row.box, 0);
        destroy_window(window);
        return;
    }
    const hwnd owner = row.owned_by_main_window ? windows.main_window : panel;
    window = bwcc_create_dialog(row.dialog, owner, row.proc);
    if (window == 0) {
        // No window to show: the click must not leave its box marked.
        set_panel_check(row.box, 0);
        return;
    }
    if (row.decodes) {
        decode_housekeeping();
    }
}

void select_messages(hwnd panel, const message_selection& row) {
    if (!exists(windows.message_window)) {
        windows.message_window = bwcc_create_dialog(MESSAGE_DIALOG, panel, message_window_proc);
    }
    const message_kind& kind = message_kind_of_letter(row.letter);
    set_window_text(windows.message_window, kind.caption);
    displays.message_type = kind.type;
    show_message_block();
}

void messages_off() {
    if (exists(windows.message_window)) {
        destroy_window(windows.message_window);
    }
    displays.message_type = MESSAGE_OFF;
}

// The click has already toggled the box; its state picks the frame.
void switch_frame(hwnd panel) {
    const bool events = send_dlg_item_message(panel, PANEL_EVENTS_BOX, BM_GETCHECK, 0, 0) != 0;
    displays.frame_base = events ? EVENTS_FRAME_BASE : MAIN_FRAME_BASE;
    decode_housekeeping();
}

// The Trend window lives above the application: the viewer opens it (on the
// battery voltage), or the box stays clear where there is no archive.
void open_trend() {
    if (archive_option.open_trend) {
        archive_option.open_trend("");
    }
}

}  // namespace

void on_panel_command(hwnd panel, int id) {
    for (const window_box& row : window_boxes) {
        if (row.box == id) {
            toggle_window(panel, row);
            return;
        }
    }
    for (const message_selection& row : message_selections) {
        if (row.button == id) {
            select_messages(panel, row);
            return;
        }
    }
    switch (id) {
        case PANEL_OFF_RADIO:
            messages_off();
            break;
        case PANEL_EVENTS_BOX:
            switch_frame(panel);
            break;
        case PANEL_PLAYBACK_BOX:
            toggle_playback();
            break;
        case PANEL_LOG_INPUT_BOX:
            toggle_logging();
            break;
        case PANEL_TREND_BOX:
            open_trend();
            break;
        default:
            break;
    }
}
