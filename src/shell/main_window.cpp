// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: hidden under the control panel, it receives the serial
// port's notifications and the reception timer, and its close and destroy
// handling end the run.
#include "shell/main_window.h"

#include "common/app_windows.h"
#include "common/bwcc.h"
#include "intake/port_loss.h"
#include "intake/reception.h"
#include "platform/message_loop.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "recording/logging.h"
#include "recording/playback.h"
#include "shell/settings.h"

namespace {

// The panel lies on the main window, so it follows its moves and focus.
void forward_to_panel(unsigned message, wparam wp, lparam lp) {
    if (is_window(windows.control_panel)) {
        send_message(windows.control_panel, message, wp, lp);
    }
}

void close_down() {
    close_log_file();
    close_playback_file();
    shell.panel_template = nullptr;
    // Takes the panel and every window owned by it or the main window along,
    // then WM_DESTROY saves the settings and ends the loop. The serial port
    // stays as it is.
    destroy_window(windows.main_window);
}

void on_main_window_timer(unsigned id) {
    switch (id) {
        case RECEPTION_TIMER:
            on_reception_timer();
            break;
        case PORT_RETRY_TIMER:
            on_port_retry_timer();
            break;
        default:
            break;
    }
}

void on_main_window_destroyed(hwnd window) {
    clear_window_handle(windows.main_window, window);
    save_settings();
    post_quit_message(0);
}

}  // namespace

lresult main_window_proc(hwnd window, unsigned message, wparam wp, lparam lp) {
    switch (message) {
        case WM_DESTROY:
            on_main_window_destroyed(window);
            return 0;
        case WM_MOVE:
        case WM_SIZE:
        case WM_SETFOCUS:
            forward_to_panel(message, wp, lp);
            return 0;
        case WM_CLOSE:
            close_down();
            return 0;
        case WM_QUERYENDSESSION:
            return 1;  // shutting down may always go ahead; nothing is saved then
        case WM_COMMNOTIFY:
            return on_comm_notify(low_word(static_cast<std::uint32_t>(lp)));
        case WM_TIMER:
            on_main_window_timer(static_cast<unsigned>(wp));
            return 0;
        default:
            return bwcc_def_window_proc(window, message, wp, lp);
    }
}
