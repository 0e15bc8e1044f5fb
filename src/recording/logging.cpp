// SPDX-License-Identifier: GPL-3.0-or-later
// Starting, feeding and stopping the log file. The file is the blocks alone,
// 512 bytes each in the order received, appended to an existing file.
#include "recording/logging.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/bwcc.h"
#include "common/panel_controls.h"
#include "common/positions.h"
#include "platform/open_file.h"
#include "platform/platform.h"
#include "recording/file_selection.h"
#include "recording/recording_state.h"
#include "recording/selection_paths.h"

namespace {

void show_logged_count() {
    char text[128];
    std::snprintf(text, sizeof text, "%lu",
                  static_cast<unsigned long>(recording.logged_block_count));
    set_dlg_item_text(windows.logging_window, LOGGING_COUNT_FIELD, text);
}

// The day's file may exist already in another case (t261222.dat, written on
// a system that lower-cases names): its own name is proposed, so the day's
// log goes on in it rather than into a second file beside it.
std::string existing_spelling(const std::string& name) {
    const std::vector<std::string> found = list_directory(name, 0);
    if (found.empty() || std::find(found.begin(), found.end(), name) != found.end()) {
        return name;
    }
    return found.front();
}

void start_logging() {
    char text[128];
    const std::time_t now = recording.log_clock ? recording.log_clock() : std::time(nullptr);
    const std::string name = existing_spelling(default_log_name(now));
    recording.logged_block_count = 0;
    const std::string path = select_file(name);
    if (path.empty()) {
        return;  // cancelled
    }
    std::uint64_t cut_bytes = 0;
    if (!open_log_file(path, cut_bytes)) {
        // The second line says why, as for a write that fails.
        const std::string text = "Unable to open the file.\n" + open_regular_file_error(errno);
        bwcc_message_box(windows.control_panel, text, "Logging Error", MB_ICONEXCLAMATION);
        return;
    }
    if (cut_bytes > 0) {
        std::snprintf(text, sizeof text,
                      "The file ended in a partial block of %llu bytes, which was cut off.",
                      static_cast<unsigned long long>(cut_bytes));
        bwcc_message_box(windows.control_panel, text, "Logging Error", MB_ICONEXCLAMATION);
    }
}

// The file stays a whole number of blocks: whatever part of a block a failed
// write left behind is cut off again, so that a later run appends at a block
// boundary and every block already written plays back.
void cut_partial_block(std::FILE* file) {
    const std::optional<std::uint64_t> length = open_file_length(file);
    if (length && *length % DATA_BLOCK_SIZE != 0) {
        cut_open_file(file, *length - *length % DATA_BLOCK_SIZE);
    }
}

// A full disk, a file size limit or a vanished drive: cut back to the last
// whole block, say so and why (the write's errno) and stop, keeping every
// block written.
void on_write_failure(int error) {
    cut_partial_block(recording.log_file);
    std::string text = "Unable to write to the log file.";
    if (error != 0) {
        text += std::string("\n") + std::strerror(error);
    }
    bwcc_message_box(windows.control_panel, text, "Logging Error", MB_ICONEXCLAMATION);
    stop_logging();
}

void set_writing(hwnd window, bool writing) {
    enable_window(get_dlg_item(window, LOGGING_RESUME_BUTTON), !writing);
    enable_window(get_dlg_item(window, LOGGING_PAUSE_BUTTON), writing);
    recording.logging_active = writing ? 1 : 0;
}

void init_logging_window(hwnd window) {
    place_window(window, positions.logging);
    set_panel_check(PANEL_LOG_INPUT_BOX, 1);
    // Writing at creation: resume disabled, pause enabled.
    enable_window(get_dlg_item(window, LOGGING_RESUME_BUTTON), false);
    enable_window(get_dlg_item(window, LOGGING_PAUSE_BUTTON), true);
}

// Opens the file for appending at a block boundary: a partial block at its
// end (left by a program that died in the middle of a write) was never a
// block, and appending behind it would misalign every block that follows.
std::FILE* open_at_block_boundary(const std::string& path, std::uint64_t& cut_bytes) {
    cut_bytes = 0;
    // Only a regular file is appended to: a FIFO or a device could block the
    // one thread, or swallow the blocks.
    std::FILE* file = open_regular_file(path, file_access::append);
    if (file == nullptr) {
        return nullptr;
    }
    write_unbuffered(file);
    const std::optional<std::uint64_t> length = open_file_length(file);
    const std::uint64_t tail = length ? *length % DATA_BLOCK_SIZE : 0;
    if (tail != 0) {
        if (!cut_open_file(file, *length - tail)) {
            const int error = errno;
            std::fclose(file);
            errno = error;
            return nullptr;
        }
        cut_bytes = tail;
    }
    return file;
}

}  // namespace

void stop_logging() {
    set_panel_check(PANEL_LOG_INPUT_BOX, 0);
    if (windows.logging_window != 0) {
        destroy_window(windows.logging_window);
    }
    close_log_file();
}

bool open_log_file(const std::string& path, std::uint64_t& cut_bytes) {
    recording.log_file = open_at_block_boundary(path, cut_bytes);
    if (recording.log_file == nullptr) {
        return false;
    }
    recording.logged_block_count = 0;
    windows.logging_window =
        bwcc_create_dialog(LOGGING_DIALOG, windows.control_panel, logging_window_proc);
    set_dlg_item_text(windows.logging_window, LOGGING_NAME_FIELD, file_name_part(path));
    set_dlg_item_text(windows.logging_window, LOGGING_COUNT_FIELD, "0");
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
    // Each block goes straight to the file, past any stream buffer, so a
    // crash loses no completed block, a playback of this file sees every
    // block so far, and no buffered rest of a failed block is written later.
    if (!write_to_open_file(recording.log_file, intake.rx_block, DATA_BLOCK_SIZE)) {
        on_write_failure(errno);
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
            if (low_word(wp) == LOGGING_RESUME_BUTTON) {
                set_writing(window, true);
            } else if (low_word(wp) == LOGGING_PAUSE_BUTTON) {
                set_writing(window, false);
            }
            return 1;
        case WM_CLOSE:
            return close_through_panel(PANEL_LOG_INPUT_BOX);
        case WM_DESTROY:
            clear_window_handle(windows.logging_window, window);
            return 0;
        default:
            return 0;
    }
}
