// Starting, feeding and stopping the log file. The file is the blocks alone,
// 512 bytes each in the order received, appended to an existing file.
#include "recording/logging.h"

#include <cstdio>
#include <cstring>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/bwcc.h"
#include "common/panel_controls.h"
#include "common/positions.h"
#include "common/text_buffer.h"
#include "platform/platform.h"
#include "recording/file_selection.h"
#include "recording/recording_state.h"
#include "recording/selection_paths.h"

namespace {

constexpr int LOG_NAME_FIELD = 101;
constexpr int LOG_COUNT_FIELD = 100;

void show_logged_count() {
    std::snprintf(text_buffer, TEXT_BUFFER_SIZE, "%lu",
                  static_cast<unsigned long>(recording.logged_block_count));
    set_dlg_item_text(windows.logging_window, LOG_COUNT_FIELD, text_buffer);
}

// Off from Writing or Paused: the box, the window and the file go together.
void stop_logging() {
    set_panel_check(PANEL_LOG_INPUT_BOX, 0);
    const hwnd window = windows.logging_window;
    windows.logging_window = 0;
    if (window != 0) {
        destroy_window(window);
    }
    close_log_file();
}

void start_logging() {
    const std::time_t now = recording.log_clock ? recording.log_clock() : std::time(nullptr);
    const std::string name = default_log_name(now);
    std::snprintf(text_buffer, TEXT_BUFFER_SIZE, "%s", name.c_str());
    recording.logged_block_count = 0;
    select_file();
    if (text_buffer[0] == '\0') {
        return;  // cancelled
    }
    if (!open_log_file(text_buffer)) {
        bwcc_message_box(windows.control_panel, "Unable to open the file.", "Logging Error",
                         MB_ICONEXCLAMATION);
    }
}

// A full disk or a vanished drive: say so and stop, keeping what was written.
void on_write_failure() {
    bwcc_message_box(windows.control_panel, "Unable to write to the log file.", "Logging Error",
                     MB_ICONEXCLAMATION);
    stop_logging();
}

void set_writing(hwnd window, bool writing) {
    enable_window(get_dlg_item(window, 800), !writing);
    enable_window(get_dlg_item(window, 802), writing);
    recording.logging_active = writing ? 1 : 0;
}

void init_logging_window(hwnd window) {
    place_window(window, positions.logging);
    set_panel_check(PANEL_LOG_INPUT_BOX, 1);
    // Writing at creation: resume disabled, pause enabled.
    enable_window(get_dlg_item(window, 800), false);
    enable_window(get_dlg_item(window, 802), true);
}

}  // namespace

bool open_log_file(const std::string& path) {
    // Only a regular file is appended to: a FIFO or a device could block the
    // one thread, or swallow the blocks.
    recording.log_file = open_regular_file(path, file_access::append);
    if (recording.log_file == nullptr) {
        return false;
    }
    windows.logging_window =
        bwcc_create_dialog(LOGGING_DIALOG, windows.control_panel, logging_window_proc);
    set_dlg_item_text(windows.logging_window, LOG_NAME_FIELD, file_name_part(path));
    set_dlg_item_text(windows.logging_window, LOG_COUNT_FIELD, "0");
    recording.logging_active = 1;
    set_panel_check(PANEL_LOG_INPUT_BOX, 1);
    return true;
}

std::string default_log_name(std::time_t now) {
    char name[14];
    const std::tm* utc = std::gmtime(&now);
    if (utc == nullptr || std::strftime(name, sizeof name, "T%y%m%d.DAT", utc) == 0) {
        return "";
    }
    return name;
}

void toggle_logging() {
    const bool marked =
        send_dlg_item_message(windows.control_panel, PANEL_LOG_INPUT_BOX, BM_GETCHECK, 0, 0) != 0;
    // An open file always means stopping: starting again would lose its handle.
    if (marked || recording.log_file != nullptr) {
        if (recording.log_file != nullptr) {
            stop_logging();
        }
        return;
    }
    start_logging();
}

void log_block() {
    if (recording.logging_active != 1 || recording.log_file == nullptr) {
        return;
    }
    // Flushed per block so that a crash loses no completed block and a
    // playback of this file sees every block so far.
    const bool written = std::fwrite(intake.rx_block, BLOCK_SIZE, 1, recording.log_file) == 1 &&
                         std::fflush(recording.log_file) == 0;
    if (!written) {
        on_write_failure();
        return;
    }
    ++recording.logged_block_count;
    show_logged_count();
}

void close_log_file() {
    if (recording.log_file != nullptr) {
        std::fclose(recording.log_file);
        recording.log_file = nullptr;
    }
    recording.logging_active = 0;
}

lresult logging_window_proc(hwnd window, unsigned message, wparam wp, lparam) {
    switch (message) {
        case WM_INITDIALOG:
            init_logging_window(window);
            return 1;
        case WM_MOVE:
            track_window_position(window, positions.logging);
            return 1;
        case WM_COMMAND:
            if (low_word(wp) == 800) {
                set_writing(window, true);
            } else if (low_word(wp) == 802) {
                set_writing(window, false);
            }
            return 1;
        case WM_DESTROY:
            if (windows.logging_window == window) {
                windows.logging_window = 0;
            }
            return 0;
        default:
            return 0;
    }
}
