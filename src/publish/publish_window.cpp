// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/publish_window.h"

#include <map>

#include "common/app_windows.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "resources/publish_ids.h"

namespace {

// Each station's last word, while the window is open.
std::map<std::string, std::string> presence;

// Beside the control panel, its top level with the panel's, so that it
// covers nothing the operator works with.
void place_beside_panel(hwnd window) {
    rect panel{};
    rect own{};
    if (!get_window_rect(windows.control_panel, panel) || !get_window_rect(window, own)) {
        // Without both rectangles the window keeps the place the dialog gave it.
        return;
    }
    constexpr int GAP = 8;
    // Only the position changes: a panel with right 400 and top 50 puts the window at 408, 50 in
    // its own size.
    move_window(window, panel.right + GAP, panel.top, own.right - own.left, own.bottom - own.top,
                true);
}

lresult publish_window_proc(hwnd window, unsigned message, wparam, lparam) {
    switch (message) {
        case WM_INITDIALOG:
            place_beside_panel(window);
            return 1;
        case WM_CLOSE:
            // It stays while blocks are published; the close button the
            // window manager draws on it anyway puts it out of the way.
            show_window(window, SW_MINIMIZE);
            return 1;
        case WM_DESTROY:
            // close_publish_window leaves the shared handle to this step; the functions that write
            // fields take a zero handle to mean no window.
            clear_window_handle(windows.publish_window, window);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

hwnd open_publish_window(const std::string& station, const std::string& broker) {
    // This also empties the presence map, so the new window lists only stations reported after it
    // opens.
    close_publish_window();
    windows.publish_window =
        create_dialog(PUBLISH_DIALOG, windows.control_panel, publish_window_proc);
    if (windows.publish_window != 0) {
        set_dlg_item_text(windows.publish_window, PUBLISH_TARGET_FIELD,
                          (station + " to " + broker).c_str());
    }
    return windows.publish_window;
}

void show_station_presence(const std::string& station, const std::string& state) {
    // A later report for the same station replaces the earlier one, and it is kept even while no
    // window is open.
    presence[station] = state;
    if (windows.publish_window != 0) {
        set_dlg_item_text(windows.publish_window, PUBLISH_STATIONS_FIELD, stations_line().c_str());
    }
}

std::string stations_line() {
    std::string line;
    for (const auto& [station, state] : presence) {
        // The map is sorted by name, so north comes before south whichever reported first. The
        // prefix is added with the first entry, which leaves the line empty when there is none.
        line += (line.empty() ? "Stations: " : ", ") + station + " " + state;
    }
    return line;
}

void close_publish_window() {
    presence.clear();
    if (windows.publish_window != 0 && is_window(windows.publish_window)) {
        destroy_window(windows.publish_window);
    }
}

hwnd publish_window() {
    return windows.publish_window;
}

// Reconnecting with retry_seconds at 4 gives "Reconnecting in 4 s"; at 0 the wait is left out. The
// protocol is named only for a connected link of version 4.
std::string link_state_line(const link_status& status) {
    std::string line = link_state_text(status.state);
    if (status.state == link_state::connected && status.mqtt_version == 4) {
        line += " (MQTT 3.1.1)";
    }
    if (status.state == link_state::reconnecting && status.retry_seconds > 0) {
        line += " in " + std::to_string(status.retry_seconds) + " s";
    }
    return line;
}

// Joins the link's error and the spool's trouble. Error "timeout" with 3 dropped and no
// spool_problem gives "timeout; spool full: 3 messages dropped"; with none dropped, a
// spool_problem is added without a count.
std::string link_error_line(const link_status& status) {
    std::string line = status.error;
    if (status.dropped > 0) {
        line += (line.empty() ? "" : "; ") +
                (status.spool_problem.empty() ? std::string("spool full") : status.spool_problem) +
                ": " + std::to_string(status.dropped) + " messages dropped";
    } else if (!status.spool_problem.empty()) {
        line += (line.empty() ? "" : "; ") + status.spool_problem;
    }
    return line;
}

void show_link_status(const link_status& status) {
    if (windows.publish_window == 0) {
        return;
    }
    set_dlg_item_text(windows.publish_window, PUBLISH_STATE_FIELD, link_state_line(status).c_str());
    set_dlg_item_text(windows.publish_window, PUBLISH_SPOOLED_FIELD,
                      std::to_string(status.spooled).c_str());
    // An empty line is written too, so an old error disappears with the first status that has
    // none.
    set_dlg_item_text(windows.publish_window, PUBLISH_ERROR_FIELD, link_error_line(status).c_str());
}
