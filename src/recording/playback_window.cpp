// SPDX-License-Identifier: GPL-3.0-or-later
// The Playback window (dialog 4): file name, block number and count, the step
// buttons, the filters and the graph. Its creation releases the serial port,
// so live input and playback never mix.
#include <cstdint>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/bwcc.h"
#include "common/callbacks/app_callbacks.h"
#include "common/panel_controls.h"
#include "common/positions.h"
#include "intake/serial_port.h"
#include "platform/platform.h"
#include "recording/block_filters.h"
#include "recording/playback.h"
#include "recording/recording_state.h"

namespace {

void init_playback_window(hwnd window) {
    place_window(window, positions.play);
    set_timer(window, PLAYBACK_FOLLOW_TIMER, PLAYBACK_FOLLOW_MS);
    escape_comm_function(intake.comm_id, CLRDTR);
    escape_comm_function(intake.comm_id, CLRRTS);
    close_comm(intake.comm_id);
}

// The window's own end: unlike the panel's box, it closes the graph too.
void end_playback(hwnd window) {
    if (windows.graph_window != 0 && is_window(windows.graph_window)) {
        send_message(windows.graph_window, WM_CLOSE, 0, 0);
    }
    set_panel_check(PANEL_PLAYBACK_BOX, 0);
    close_playback_file();
    resume_live_input();
    destroy_window(window);
}

void show_graph() {
    if (windows.graph_window != 0 && is_window(windows.graph_window)) {
        // Restored too when minimised: "Graph" is the user asking to see it.
        show_window(windows.graph_window, is_iconic(windows.graph_window) ? SW_RESTORE : SW_SHOW);
    } else {
        callbacks.open_graph_window();
    }
}

void on_command(hwnd window, int id) {
    switch (id) {
        case PLAYBACK_NEXT_BUTTON:
            playback_next();
            break;
        case PLAYBACK_LAST_BUTTON:
            playback_previous();
            break;
        case PLAYBACK_END_BUTTON:
            end_playback(window);
            break;
        case PLAYBACK_FILTERS_BUTTON:
            // The block on show is not re-tested; the new filters apply from the next step.
            bwcc_dialog_box(FILTERS_DIALOG, window, filters_dialog_proc);
            break;
        case PLAYBACK_GRAPH_BUTTON:
            show_graph();
            break;
        default:
            break;
    }
}

}  // namespace

lresult playback_window_proc(hwnd window, unsigned message, wparam wp, lparam) {
    switch (message) {
        case WM_INITDIALOG:
            init_playback_window(window);
            return 1;
        case WM_MOVE:
            track_window_position(window, positions.play);
            return 1;
        case WM_COMMAND:
            on_command(window, low_word(wp));
            return 1;
        case WM_TIMER:
            if (wp == PLAYBACK_FOLLOW_TIMER && recording.playback_file != nullptr) {
                follow_playback_length();
            }
            return 1;
        case WM_CLOSE:
            return close_through_panel(PANEL_PLAYBACK_BOX);
        case WM_DESTROY:
            clear_window_handle(windows.playback_window, window);
            return 0;
        default:
            return 0;
    }
}
