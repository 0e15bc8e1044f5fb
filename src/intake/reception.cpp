// SPDX-License-Identifier: GPL-3.0-or-later
// Block reception: counts bytes from the serial port into rx_block, shows the
// progress on the control panel, and hands each complete block on. There is
// no start marker; the 500 ms timer dropping a partial block while the block
// line is inactive is the only realignment.
//
// One notification takes at most MAX_BYTES_PER_NOTIFICATION bytes and then
// asks for another, so that a backlog (a burst, the input held while a nested
// loop ran) is worked off between the host's turns: the windows repaint and
// answer, and a stop request is seen, however much is waiting. And the timer
// drops nothing while bytes are waiting: after a nested loop that kept the
// loop from reading, they belong to the block it would cut short.
#include "intake/reception.h"

#include <algorithm>
#include <cstdio>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/callbacks/app_callbacks.h"
#include "common/modems.h"
#include "common/panel_controls.h"
#include "intake/port_loss.h"
#include "intake/router.h"
#include "intake/serial_port.h"
#include "platform/comm.h"
#include "platform/message_loop.h"
#include "platform/messages.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace {

constexpr int READ_CHUNK = 1024;
// Sixteen blocks: a few milliseconds of work with every window open.
constexpr int MAX_BYTES_PER_NOTIFICATION = 16 * 512;

void restart_timer_if_line_inactive() {
    if (!block_line_active()) {
        set_timer(windows.main_window, RECEPTION_TIMER, RECEPTION_TIMEOUT_MS);
    }
}

void show_first_byte(std::uint8_t byte) {
    set_dlg_item_text(windows.control_panel, PANEL_CRC_FIELD, "---");
    if (is_type_letter(byte)) {
        const char letter = static_cast<char>(byte);
        show_block_type_text({&letter, 1});
    } else {
        show_block_type_text("---");
    }
}

// A loss is shown on the control panel, where a watching operator sees it at
// once and an operator coming back sees how much went missing, without a
// message box that would hold anything up: the "Input" frame's caption reads
// "Lost" and the byte count. The panel's title stays "Zanvik": its title bar
// is too narrow for more (a window manager cuts a longer one to "...").
void note_input_loss(int errors, std::uint64_t lost_bytes) {
    const bool overrun = (static_cast<unsigned>(errors) & (CE_RXOVER | CE_OVERRUN)) != 0;
    if (!overrun && lost_bytes == 0) {
        return;
    }
    ++intake.input_loss_count;
    intake.lost_byte_count += std::max<std::uint64_t>(lost_bytes, 1);
    const auto lost = static_cast<unsigned long long>(intake.lost_byte_count);
    char text[128];
    std::snprintf(text, sizeof text, "Lost %llu", lost);
    set_dlg_item_text(windows.control_panel, PANEL_INPUT_FRAME, text);
}

void show_byte_count() {
    char text[128];
    std::snprintf(text, sizeof text, "%d", intake.rx_count);
    set_dlg_item_text(windows.control_panel, PANEL_BYTES_FIELD, text);
}

// The log sees the block with its flag, before the router clears it.
void complete_block() {
    if (modem_of_length(intake.block_length).carries_crc && !crc_block_ok(intake.rx_block)) {
        intake.rx_block[0] |= BAD_CRC_FLAG;
    }
    callbacks.log_block();
    route_block();
    intake.rx_count = 0;
}

// The count is shown once a block is complete and once at the end of each
// read, not at every byte: the panel shows the same, for a fraction of the work.
void take_byte(std::uint8_t byte) {
    intake.rx_block[intake.rx_count] = byte;
    ++intake.rx_count;
    if (intake.rx_count == 1) {
        show_first_byte(byte);
    }
    if (intake.rx_count >= intake.block_length) {
        show_byte_count();
        complete_block();
    }
}

// Reads at most `limit` bytes; the count taken, or -1 when the port ended the
// read with an error (get_comm_error tells which).
int read_bytes(int limit) {
    restart_timer_if_line_inactive();
    std::uint8_t bytes[READ_CHUNK];
    int taken = 0;
    int result = 0;
    while (taken < limit) {
        result = read_comm(intake.comm_id, bytes, std::min<int>(READ_CHUNK, limit - taken));
        if (result <= 0) {
            break;
        }
        for (int i = 0; i < result; ++i) {
            take_byte(bytes[i]);
        }
        taken += result;
        restart_timer_if_line_inactive();
    }
    if (intake.rx_count > 0) {
        show_byte_count();
    }
    return result < 0 ? -1 : taken;
}

// Reads one notification's share: the bytes taken, or -1 after an error.
// When the share was used up, more may wait: the driver's own notification
// stays pending until its queue runs dry, so the rest is asked for here,
// behind whatever else is queued.
int read_share() {
    const int taken = read_bytes(MAX_BYTES_PER_NOTIFICATION);
    if (taken >= MAX_BYTES_PER_NOTIFICATION) {
        post_message(windows.main_window, WM_COMMNOTIFY, static_cast<wparam>(intake.comm_id),
                     make_lparam(CN_RECEIVE, 0));
    }
    return taken;
}

bool share_used_up(int taken) {
    return taken >= MAX_BYTES_PER_NOTIFICATION;
}

}  // namespace

lresult on_comm_notify(int flags) {
    char text[128];
    std::snprintf(text, sizeof text, "Evnt %d", intake.comm_event_count);
    ++intake.comm_event_count;
    set_window_text(windows.temperature_window, text);
    if (intake.comm_id < 0 || intake.port_lost) {
        return 0;  // a notification of a port closed since it was posted
    }
    if (flags == CN_RECEIVE) {
        if (share_used_up(read_share())) {
            return 0;
        }
        comm_status status;
        const int errors = get_comm_error(intake.comm_id, &status);
        note_input_loss(errors, status.lost_bytes);
        if ((static_cast<unsigned>(errors) & CE_IOE) != 0 && comm_device_lost(intake.comm_id)) {
            note_port_lost();
            return 0;
        }
    }
    read_share();
    return 0;
}

void read_serial_input() {
    read_share();
}

void on_reception_timer() {
    // Bytes still waiting arrived while nothing read them (a nested loop, a
    // backlog): the line was not silent, and they go on with the block (the
    // read restarts the timer).
    if (intake.comm_id >= 0 && !intake.port_lost && read_share() > 0) {
        return;
    }
    // The panel fields stay, so "Bytes" shows where the partial block was dropped.
    kill_timer(windows.main_window, RECEPTION_TIMER);
    intake.rx_count = 0;
}
