// Block reception: counts bytes from the serial port into rx_block, shows the
// progress on the control panel, and hands each complete block on. There is
// no start marker; the 500 ms timer dropping a partial block while the block
// line is inactive is the only realignment.
#include "intake/reception.h"

#include <algorithm>
#include <cstdio>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/callbacks/app_callbacks.h"
#include "common/modems.h"
#include "common/panel_controls.h"
#include "intake/router.h"
#include "intake/serial_port.h"
#include "platform/comm.h"
#include "platform/messages.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace {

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

void take_byte(std::uint8_t byte) {
    intake.rx_block[intake.rx_count] = byte;
    ++intake.rx_count;
    if (intake.rx_count == 1) {
        show_first_byte(byte);
    }
    show_byte_count();
    if (intake.rx_count >= intake.block_length) {
        complete_block();
    }
}

}  // namespace

lresult on_comm_notify(int flags) {
    char text[128];
    std::snprintf(text, sizeof text, "Evnt %d", intake.comm_event_count);
    ++intake.comm_event_count;
    set_window_text(windows.temperature_window, text);

    if (flags == CN_RECEIVE) {
        read_serial_input();
        comm_status status;
        const int errors = get_comm_error(intake.comm_id, &status);
        note_input_loss(errors, status.lost_bytes);
    }
    read_serial_input();
    return 0;
}

void read_serial_input() {
    restart_timer_if_line_inactive();
    std::uint8_t byte = 0;
    while (read_comm(intake.comm_id, &byte, 1) == 1) {
        take_byte(byte);
        restart_timer_if_line_inactive();
    }
}

void on_reception_timer() {
    // The panel fields stay, so "Bytes" shows where the partial block was dropped.
    kill_timer(windows.main_window, RECEPTION_TIMER);
    intake.rx_count = 0;
}
