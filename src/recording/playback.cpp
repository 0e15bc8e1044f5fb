// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, stepping through and closing the playback file.
#include "recording/playback.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/bwcc.h"
#include "common/panel_controls.h"
#include "intake/router.h"
#include "intake/serial_port.h"
#include "platform/open_file.h"
#include "platform/platform.h"
#include "recording/block_filters.h"
#include "recording/file_selection.h"
#include "recording/recording_state.h"
#include "recording/selection_paths.h"

namespace {

void set_number_field(hwnd window, int id, unsigned long value) {
    char text[128];
    std::snprintf(text, sizeof text, "%lu", value);
    set_dlg_item_text(window, id, text);
}

// Reads block `number` (from 1) into rx_block; false on a short or failed
// read. The offset is 64-bit: no block number wraps it. The block is read
// from the file itself at its offset, one call, never from a stream buffer
// that could hold what the file held before another program rewrote it.
// A read that fails (a failing drive, a network file system gone) is told
// with its reason, and kept: the blocks after it were not played.
bool read_block(std::uint32_t number) {
    const std::uint64_t offset = (static_cast<std::uint64_t>(number) - 1) * DATA_BLOCK_SIZE;
    int error = 0;
    if (read_open_file_at(recording.playback_file, intake.rx_block, DATA_BLOCK_SIZE, offset,
                          &error) == DATA_BLOCK_SIZE) {
        return true;
    }
    if (error != 0) {
        recording.playback_read_error = error;
        bwcc_message_box(windows.control_panel,
                         std::string("Unable to read the playback file.\n") + std::strerror(error),
                         "File Error", MB_ICONEXCLAMATION);
    }
    return false;
}

// One step in `direction` (+1 or -1) to the next block that passes the
// filters. A step that finds none, or fails to read, leaves the position at
// the block on show, so the next step moves from what the user sees.
void step(int direction) {
    if (recording.playback_file == nullptr) {
        return;
    }
    follow_playback_length();
    const std::uint32_t saved = recording.playback_position;
    const std::uint32_t last = direction > 0 ? recording.playback_block_count : 1;
    while (recording.playback_position != last) {
        const std::uint32_t next =
            direction > 0 ? recording.playback_position + 1 : recording.playback_position - 1;
        if (!read_block(next)) {
            break;
        }
        recording.playback_position = next;
        if (show_played_block()) {
            return;
        }
    }
    recording.playback_position = saved;
}

std::uint32_t block_count_of(std::uint64_t size) {
    const std::uint64_t blocks = (size + DATA_BLOCK_SIZE - 1) / DATA_BLOCK_SIZE;
    return blocks > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(blocks);
}

// The "Block" field's text: the type letter for the six known types.
void show_block_type() {
    const auto type = static_cast<std::uint8_t>(intake.rx_block[0] & 0x7F);
    const char letter = static_cast<char>(type);
    show_block_type_text(is_type_letter(type) ? std::string_view(&letter, 1) : "Cmd");
}

}  // namespace

bool open_playback_file(const std::string& path) {
    close_playback_file();
    // Only a regular file holds blocks to step through: a directory, a FIFO
    // or a device is refused at once (a FIFO would block the one thread).
    recording.playback_file = open_regular_file(path, file_access::read);
    if (recording.playback_file == nullptr) {
        bwcc_message_box(windows.control_panel, "Unable to open the playback file.", "File Error",
                         MB_ICONEXCLAMATION);
        return false;
    }
    if (windows.playback_window == 0) {
        windows.playback_window =
            bwcc_create_dialog(PLAYBACK_DIALOG, windows.control_panel, playback_window_proc);
    }
    set_dlg_item_text(windows.playback_window, PLAYBACK_NAME_FIELD, file_name_part(path));
    recording.playback_block_count =
        block_count_of(open_file_length(recording.playback_file).value_or(0));
    set_number_field(windows.playback_window, PLAYBACK_COUNT_FIELD, recording.playback_block_count);
    set_dlg_item_text(windows.playback_window, PLAYBACK_POSITION_FIELD, "1");
    set_panel_check(PANEL_PLAYBACK_BOX, 1);
    recording.playback_position = 0;
    recording.playback_read_error = 0;
    playback_next();
    return true;
}

void toggle_playback() {
    if (windows.playback_window != 0) {
        set_panel_check(PANEL_PLAYBACK_BOX, 0);
        resume_live_input();  // closes the playback file, then reopens the port
        destroy_window(windows.playback_window);
        return;
    }
    const std::string path = select_file("*.DAT");
    if (path.empty()) {
        return;  // cancelled
    }
    open_playback_file(path);
}

void playback_next() {
    step(+1);
}

void playback_previous() {
    follow_playback_length();
    if (recording.playback_position == 0) {
        return;  // nothing shown yet
    }
    step(-1);
}

bool show_played_block() {
    if (!block_passes_filter(intake.rx_block)) {
        return false;
    }
    show_block_type();
    set_number_field(windows.playback_window, PLAYBACK_POSITION_FIELD, recording.playback_position);
    route_block();
    return true;
}

void close_playback_file() {
    if (recording.playback_file != nullptr) {
        std::fclose(recording.playback_file);
        recording.playback_file = nullptr;
    }
}

bool follow_playback_length() {
    const std::optional<std::uint64_t> size = open_file_length(recording.playback_file);
    const std::uint32_t count = block_count_of(size.value_or(0));
    if (!size || count == recording.playback_block_count) {
        return false;
    }
    const bool shorter = count < recording.playback_block_count;
    recording.playback_block_count = count;
    set_number_field(windows.playback_window, PLAYBACK_COUNT_FIELD, count);
    if (!shorter) {
        return true;
    }
    if (recording.playback_position > count) {
        recording.playback_position = count;
        set_number_field(windows.playback_window, PLAYBACK_POSITION_FIELD, count);
    }
    char text[128];
    std::snprintf(text, sizeof text, "The playback file got shorter: it now holds %lu block%s.",
                  static_cast<unsigned long>(count), count == 1 ? "" : "s");
    bwcc_message_box(windows.control_panel, text, "File Error", MB_ICONEXCLAMATION);
    return true;
}
