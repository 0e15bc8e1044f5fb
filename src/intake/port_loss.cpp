// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/port_loss.h"

#include <cstdio>
#include <optional>
#include <string>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/panel_controls.h"
#include "intake/reception.h"
#include "intake/serial_port.h"
#include "platform/comm.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace {

// Tracks the loss and return of the serial port and shows both on the control panel. A loss closes
// the port and starts a retry timer, whose ticks try to reopen it until note_port_open clears
// intake.port_lost. That flag guards all three entry points, so repeated reports do nothing.
std::string port_name() {
    return "COM" + std::to_string(intake.port_number);
}

// Always yields text for the tooltip: with port 2 and no device mapped, "COM2 maps to no device".
std::string device_of_port() {
    const std::optional<std::string> device = com_port_device(port_name());
    return device ? *device : port_name() + " maps to no device";
}

void show_port_state(const char* state, const std::string& tooltip) {
    const std::string caption = port_name() + " " + state;
    set_dlg_item_text(windows.control_panel, PANEL_INPUT_FRAME, caption);
    set_control_tooltip(get_dlg_item(windows.control_panel, PANEL_INPUT_FRAME), tooltip);
}

// While playback holds the port closed, its end opens the port again.
bool playback_holds_port() {
    return windows.playback_window != 0 && is_window(windows.playback_window);
}

}  // namespace

void note_port_lost() {
    // A second report must stop here, because comm_id is already -1 and would be closed again.
    if (intake.port_lost) {
        return;
    }
    intake.port_lost = true;
    intake.rx_count = 0;  // the rest of a partial block went with the line
    kill_timer(windows.main_window, RECEPTION_TIMER);
    close_comm(intake.comm_id);
    intake.comm_id = -1;
    show_port_state("lost", device_of_port() + " hung up or went away; tried again every second");
    set_timer(windows.main_window, PORT_RETRY_TIMER, PORT_RETRY_MS);
}

// A tick that finds the port no longer lost removes its own timer. During playback the tick does
// nothing but the timer runs on, so a later tick can still try.
void on_port_retry_timer() {
    if (!intake.port_lost) {
        kill_timer(windows.main_window, PORT_RETRY_TIMER);
        return;
    }
    if (!playback_holds_port()) {
        reopen_comm_port_quietly();
    }
}

void note_port_open() {
    // An open that follows no loss leaves the caption and tooltip as they are.
    if (!intake.port_lost) {
        return;
    }
    intake.port_lost = false;
    kill_timer(windows.main_window, PORT_RETRY_TIMER);
    show_port_state("back", device_of_port() + " is open again");
}
