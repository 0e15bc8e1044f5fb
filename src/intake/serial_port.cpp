// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the modem's serial port from the settings, and the block line test.
#include "intake/serial_port.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/bwcc.h"
#include "common/callbacks/app_callbacks.h"
#include "common/settings_store.h"
#include "intake/port_loss.h"
#include "platform/comm.h"
#include "platform/messages.h"

namespace {

constexpr unsigned RX_QUEUE_SIZE = 4096;
constexpr unsigned TX_QUEUE_SIZE = 512;
constexpr int RECEIVE_QUEUE = 1;

std::string format_port(const char* format, int port) {
    char text[32];
    std::snprintf(text, sizeof text, format, port);
    return text;
}

// The line settings: the speed given, and 8-N-1 binary with zero bytes kept
// (they are data). Everything else stays as the driver and the text gave it.
void apply_line_settings(comm_dcb& dcb, unsigned speed) {
    dcb.baud_rate = speed;
    dcb.byte_size = 8;
    dcb.parity = 0;
    dcb.stop_bits = 0;
    dcb.binary = true;
    dcb.null_strip = false;
}

void close_failed_port() {
    if (intake.comm_id >= 0) {
        close_comm(intake.comm_id);
    }
}

// The message keeps its one sentence and adds a line with the device and what
// is wrong with it, so that the user knows what to mend.
bool fail_comm_port() {
    std::string text = "Unable to initialise communications";
    if (const std::string reason = comm_failure_reason(); !reason.empty()) {
        text += "\n" + reason;
    }
    close_failed_port();
    bwcc_message_box(windows.main_window, text, "COM Port Error", MB_ICONEXCLAMATION);
    return false;
}

// Opens and configures the port; false, with the reason in
// comm_failure_reason, when any step fails.
bool configure_comm_port(const serial_line& line) {
    intake.rx_count = 0;  // a partly received block is lost with the old port
    intake.block_mask = line.block_mask;
    const int port = line.port;
    intake.port_number = port;

    intake.comm_id = static_cast<std::int16_t>(
        open_comm(format_port("COM%d", port), RX_QUEUE_SIZE, TX_QUEUE_SIZE));
    if (intake.comm_id < 0) {
        return false;
    }
    comm_dcb dcb;
    get_comm_state(intake.comm_id, dcb);
    // The text always names 19200 baud; the speed from the settings replaces it.
    if (build_comm_dcb(format_port("COM%d:19200,n,8,1", port), dcb) < 0) {
        return false;
    }
    apply_line_settings(dcb, line.speed);
    if (set_comm_state(dcb) < 0) {
        return false;
    }
    flush_comm(intake.comm_id, RECEIVE_QUEUE);
    enable_comm_notification(intake.comm_id, windows.main_window, 1, -1);
    escape_comm_function(intake.comm_id, SETDTR);
    escape_comm_function(intake.comm_id, SETRTS);
    note_port_open();
    return true;
}

}  // namespace

serial_line saved_serial_line() {
    serial_line line;
    line.port = read_setting(setting_id::port);
    line.speed = static_cast<unsigned>(read_setting(setting_id::speed));
    line.block_mask = static_cast<std::uint16_t>(read_setting(setting_id::block_line));
    return line;
}

bool open_comm_port() {
    return open_comm_port(saved_serial_line());
}

bool open_comm_port(const serial_line& line) {
    return configure_comm_port(line) || fail_comm_port();
}

bool reopen_comm_port_quietly() {
    if (configure_comm_port(saved_serial_line())) {
        return true;
    }
    close_failed_port();
    return false;
}

bool block_line_active() {
    // Asked afresh at every test so the line state is current; the empty event
    // mask is what the driver is left with each time.
    const std::uint8_t status = set_comm_event_mask(intake.comm_id, 0);
    return (intake.block_mask & status) != 0;
}

bool resume_live_input() {
    callbacks.close_playback_file();
    return open_comm_port();
}
