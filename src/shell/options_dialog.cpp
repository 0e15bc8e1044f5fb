// SPDX-License-Identifier: GPL-3.0-or-later
// The Options window (dialog 9): the serial port, modem type, speed, block
// line and working directory. It shows the settings as they are when it
// opens; OK writes all five keys, changed or not, and applies them.
#include "shell/options_dialog.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/app_windows.h"
#include "common/archive_switch.h"
#include "common/block.h"
#include "common/modems.h"
#include "common/settings_store.h"
#include "intake/serial_port.h"
#include "platform/comm.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "resources/options_ids.h"
#include "shell/control_panel.h"
#include "shell/port_mapping.h"
#include "shell/settings.h"
#include "shell/working_directory.h"

namespace {

constexpr int DIRECTORY_BUFFER = 99;  // 98 characters and the terminator

// A radio button and the value it stands for. Reading a group takes the
// first marked row and, with none marked, the last row's value.
struct choice {
    int button;
    int value;
};

constexpr std::array<choice, 4> speed_choices = {{{OPTIONS_1200_RADIO, 1200},
                                                  {OPTIONS_9600_RADIO, 9600},
                                                  {OPTIONS_19200_RADIO, 19200},
                                                  {OPTIONS_38400_RADIO, 38400}}};
constexpr std::array<choice, 4> block_choices = {{{OPTIONS_CTS_RADIO, 16},
                                                  {OPTIONS_DSR_RADIO, 32},
                                                  {OPTIONS_RI_RADIO, 64},
                                                  {OPTIONS_DCD_RADIO, 128}}};
constexpr std::array<choice, 4> port_choices = {{{OPTIONS_COM1_RADIO, 1},
                                                 {OPTIONS_COM2_RADIO, 2},
                                                 {OPTIONS_COM3_RADIO, 3},
                                                 {OPTIONS_COM4_RADIO, 4}}};

bool marked(hwnd dialog, int button) {
    return send_dlg_item_message(dialog, button, BM_GETCHECK, 0, 0) == 1;
}

void mark(hwnd dialog, int button) {
    send_dlg_item_message(dialog, button, BM_SETCHECK, 1, 0);
}

// Marks the button of `value`; a value the group does not offer marks none.
template <std::size_t N>
void mark_value(hwnd dialog, const std::array<choice, N>& group, int value) {
    for (const choice& row : group) {
        if (row.value == value) {
            mark(dialog, row.button);
            return;
        }
    }
}

template <std::size_t N>
bool offers(const std::array<choice, N>& group, int value) {
    return std::any_of(group.begin(), group.end(),
                       [value](const choice& row) { return row.value == value; });
}

template <std::size_t N>
int marked_value(hwnd dialog, const std::array<choice, N>& group) {
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (marked(dialog, group[i].button)) {
            return group[i].value;
        }
    }
    return group[N - 1].value;
}

// The port marked, or 0 when none is.
int marked_port(hwnd dialog) {
    for (const choice& row : port_choices) {
        if (marked(dialog, row.button)) {
            return row.value;
        }
    }
    return 0;
}

void init_options(hwnd dialog) {
    place_window(dialog, positions.option);
    const int speed = read_setting(setting_id::speed);
    // A speed the group does not offer marks 1200.
    mark_value(dialog, speed_choices,
               offers(speed_choices, speed) ? speed : speed_choices.front().value);
    set_dlg_item_text(dialog, OPTIONS_DIRECTORY_FIELD,
                      read_setting_text(setting_id::zanvik_directory));
    mark_value(dialog, port_choices, read_shown_setting(setting_id::port));
    forget_chosen_port_devices();
    show_port_device(dialog, marked_port(dialog));
    mark_value(dialog, block_choices, intake.block_mask);
    mark(dialog, modem_of_length(intake.block_length).options_radio);
    if (read_setting(setting_id::archive_enabled) != 0) {
        mark(dialog, OPTIONS_ARCHIVE_BOX);
    }
    set_panel_check(PANEL_OPTIONS_BOX, 1);
}

// While playback holds the port closed, its end opens the port (with the new
// number); opening it here as well would leave two opens of one device.
bool playback_holds_port() {
    return windows.playback_window != 0 && is_window(windows.playback_window);
}

// A port mapped to another device in the window is opened again as well, so
// the device chosen takes over at once, and so is a port whose device was
// lost: OK is the operator asking for it now. The port gets the line chosen
// here, whether or not the settings file could take it.
void apply_port(const serial_line& line, settings_writer& writer) {
    const bool remapped = write_chosen_port_devices(line.port, writer);
    // A missing key differs from every port, so the port is opened again.
    std::string stored;
    const bool changed = !stored_setting(setting_of(setting_id::port), 0, stored) ||
                         read_setting(setting_id::port) != line.port;
    writer.write(setting_id::port, line.port);
    if ((changed || remapped || intake.port_lost) && !playback_holds_port()) {
        close_comm(intake.comm_id);
        open_comm_port(line);
    }
}

void apply_modem_type(hwnd dialog, settings_writer& writer) {
    for (const modem_kind& modem : modem_kinds) {
        if (marked(dialog, modem.options_radio)) {
            intake.block_length = modem.wire_length;
        }
    }
    writer.write(setting_id::modem, intake.block_length);
}

void apply_directory(hwnd dialog, settings_writer& writer) {
    char directory[DIRECTORY_BUFFER];
    get_dlg_item_text(dialog, OPTIONS_DIRECTORY_FIELD, directory, sizeof directory);
    writer.write_text(setting_id::zanvik_directory, directory);
    set_zanvik_directory(directory);
}

// The viewer starts or stops archiving at once; the setting keeps the choice.
void apply_archiving(hwnd dialog, settings_writer& writer) {
    const bool enabled = marked(dialog, OPTIONS_ARCHIVE_BOX);
    writer.write(setting_id::archive_enabled, enabled ? 1 : 0);
    if (archive_option.changed) {
        archive_option.changed(enabled);
    }
}

void close_options(hwnd dialog) {
    forget_chosen_port_devices();
    set_panel_check(PANEL_OPTIONS_BOX, 0);
    destroy_window(dialog);
}

// Every setting is written and applied; a failed write is told once, after
// the window has closed, and the program goes on with the values chosen.
void accept_options(hwnd dialog) {
    settings_writer writer;
    serial_line line;
    line.speed = static_cast<unsigned>(marked_value(dialog, speed_choices));
    line.block_mask = static_cast<std::uint16_t>(marked_value(dialog, block_choices));
    line.port = marked_value(dialog, port_choices);
    writer.write(setting_id::speed, static_cast<int>(line.speed));
    intake.block_mask = line.block_mask;
    writer.write(setting_id::block_line, line.block_mask);
    apply_port(line, writer);
    apply_modem_type(dialog, writer);
    apply_directory(dialog, writer);
    apply_archiving(dialog, writer);
    close_options(dialog);
    writer.report(windows.control_panel);
}

bool is_port_button(int id) {
    for (const choice& row : port_choices) {
        if (row.button == id) {
            return true;
        }
    }
    return false;
}

void on_options_command(hwnd dialog, int id) {
    if (id == IDOK) {
        accept_options(dialog);
    } else if (id == IDCANCEL) {
        close_options(dialog);
    } else if (is_port_button(id)) {
        show_port_device(dialog, marked_port(dialog));
    } else if (id == OPTIONS_PORTS_BUTTON) {
        choose_port_device(dialog, marked_port(dialog));
    }
}

}  // namespace

lresult options_dialog_proc(hwnd window, unsigned message, wparam wp, lparam /*lp*/) {
    switch (message) {
        case WM_INITDIALOG:
            init_options(window);
            return 1;
        case WM_MOVE:
            track_window_position(window, positions.option);
            return 1;
        case WM_COMMAND:
            on_options_command(window, low_word(wp));
            return 1;  // the radio buttons mark themselves
        case WM_DESTROY:
            clear_window_handle(windows.options_window, window);
            return 1;
        default:
            return 0;
    }
}
