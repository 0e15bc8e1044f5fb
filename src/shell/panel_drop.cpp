// SPDX-License-Identifier: GPL-3.0-or-later
// A file dropped on the control panel starts its playback, as a name chosen
// through "Playback" would.
#include "common/app_windows.h"
#include "common/bwcc.h"
#include "platform/message_loop.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "recording/playback.h"
#include "shell/main_window.h"
#include "shell/panel_handlers.h"

namespace {

// Hands a file name that reaches the control panel to open_playback_file by one of two ways. A
// drop is opened at once, after its count and name length are checked. A path given at start waits
// in shell.start_file until the posted message arrives, because the message itself carries no
// data.
constexpr unsigned FILE_COUNT_QUERY = 0xFFFF;
constexpr unsigned DROP_NAME_BUFFER = 100;  // the name and its terminator

void refuse_drop(hwnd panel, wparam drop, const char* text) {
    drag_finish(drop);
    bwcc_message_box(panel, text, "File Selection", MB_ICONEXCLAMATION);
}

}  // namespace

void on_panel_drop(hwnd panel, wparam drop) {
    if (drag_query_file(drop, FILE_COUNT_QUERY, nullptr, 0) != 1) {
        refuse_drop(panel, drop, "You can't select more than one file for playback at a time");
        return;
    }
    // With no buffer the query returns the length without the terminator, so 99 characters still
    // fit and 100 are refused.
    if (drag_query_file(drop, 0, nullptr, 0) > DROP_NAME_BUFFER - 1) {
        refuse_drop(panel, drop, "The path/filename is larger than the Brevok buffer.");
        return;
    }
    char name[DROP_NAME_BUFFER];
    drag_query_file(drop, 0, name, sizeof name);
    drag_finish(drop);
    open_playback_file(name);
}

void play_file_at_start(const std::string& path) {
    if (windows.control_panel != 0) {
        shell.start_file = path;
        post_message(windows.control_panel, PANEL_PLAY_START_FILE, 0, 0);
    }
}

void on_panel_play_start_file() {
    const std::string path = std::move(shell.start_file);
    // A moved-from string has unspecified content; clearing it ensures that a second message finds
    // nothing to play.
    shell.start_file.clear();
    if (!path.empty()) {
        open_playback_file(path);
    }
}
