// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/port_mapping.h"

#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/bwcc.h"
#include "platform/platform.h"
#include "platform/serial_devices.h"
#include "resources/options_ids.h"
#include "resources/serial_device_ids.h"

namespace {

// The devices chosen in the open Options window, by port: "" for the default
// device. Written by choose_port_device; emptied at OK and Cancel.
struct port_mapping_state {
    std::map<int, std::string> chosen;
    // While dialog 21 runs: the port it maps and the devices it offers, the
    // first of them the port's default device.
    int port = 0;
    std::vector<serial_device> offered;
};
port_mapping_state mapping;

std::string port_name(int port) {
    return "COM" + std::to_string(port);
}

// The device a port has in the window: the one chosen there, else the stored one.
serial_device device_of(int port) {
    const auto chosen = mapping.chosen.find(port);
    if (chosen == mapping.chosen.end()) {
        return com_port_serial_device(static_cast<unsigned>(port));
    }
    if (chosen->second.empty()) {
        return default_serial_device(static_cast<unsigned>(port));
    }
    return serial_device_at(chosen->second);
}

// Another program's hold on the device ("PID 1234"), as far as a lock shows
// one; the viewer's own port is not in use for it.
std::string other_holder(const serial_device& device) {
    return device.holder == "PID " + std::to_string(::getpid()) ? "" : device.holder;
}

// "It does not exist.", "Permission denied: add yourself to the dialout group.",
// "It is in use by PID 1234."
std::string problem_text(const serial_device& device) {
    if (device.problem.empty()) {
        const std::string holder = other_holder(device);
        return holder.empty() ? "You may open it." : "It is in use by " + holder + ".";
    }
    const bool reads_on = device.problem[0] >= 'a' && device.problem[0] <= 'z';
    return (reads_on ? "It " : "") + device.problem + ".";
}

// A list entry: the name, the node it leads to, and the ports mapped to it now.
std::string entry_text(const serial_device& device, bool is_default) {
    std::string text = device.path;
    if (device.node != device.path) {
        text += " (" + device.node + ")";
    }
    if (is_default) {
        text += " - the default";
    } else if (!device.com_ports.empty()) {
        text += " - ";
        for (std::size_t i = 0; i < device.com_ports.size(); ++i) {
            text += (i == 0 ? "" : ", ") + port_name(static_cast<int>(device.com_ports[i]));
        }
    }
    return text;
}

void fill_device_list(hwnd dialog) {
    const std::string current = device_of(mapping.port).path;
    mapping.offered = {default_serial_device(static_cast<unsigned>(mapping.port))};
    for (const serial_device& device : list_serial_devices()) {
        mapping.offered.push_back(device);
    }
    int selected = 0;
    for (std::size_t i = 0; i < mapping.offered.size(); ++i) {
        const std::string text = entry_text(mapping.offered[i], i == 0);
        send_dlg_item_message(dialog, SERIAL_DEVICE_LIST, LB_ADDSTRING, 0,
                              reinterpret_cast<lparam>(text.c_str()));
        if (i > 0 && mapping.offered[i].path == current && selected == 0) {
            selected = static_cast<int>(i);
        }
    }
    send_dlg_item_message(dialog, SERIAL_DEVICE_LIST, LB_SETCURSEL, static_cast<wparam>(selected),
                          0);
    set_dlg_item_text(dialog, SERIAL_DEVICE_PROBLEM,
                      problem_text(mapping.offered[static_cast<std::size_t>(selected)]));
}

int selected_entry(hwnd dialog) {
    const lresult index = send_dlg_item_message(dialog, SERIAL_DEVICE_LIST, LB_GETCURSEL, 0, 0);
    return index >= 0 && static_cast<std::size_t>(index) < mapping.offered.size()
               ? static_cast<int>(index)
               : -1;
}

void on_list_notice(hwnd dialog, int notice) {
    const int index = selected_entry(dialog);
    if (index < 0) {
        return;
    }
    set_dlg_item_text(dialog, SERIAL_DEVICE_PROBLEM, problem_text(mapping.offered[index]));
    if (notice == LBN_DBLCLK) {
        send_message(dialog, WM_COMMAND, IDOK, 0);
    }
}

void accept_device(hwnd dialog) {
    const int index = selected_entry(dialog);
    if (index >= 0) {
        mapping.chosen[mapping.port] = index == 0 ? "" : mapping.offered[index].path;
    }
    end_dialog(dialog, index >= 0 ? IDOK : IDCANCEL);
}

}  // namespace

void show_port_device(hwnd options, int port) {
    if (port == 0) {
        set_dlg_item_text(options, OPTIONS_PORT_DEVICE_TEXT, "");
        set_dlg_item_text(options, OPTIONS_PORT_PROBLEM_TEXT, "");
        return;
    }
    const serial_device device = device_of(port);
    const std::string where = device.path.empty() ? "no device" : device.path;
    set_dlg_item_text(options, OPTIONS_PORT_DEVICE_TEXT, port_name(port) + " is " + where);
    set_dlg_item_text(options, OPTIONS_PORT_PROBLEM_TEXT, problem_text(device));
}

void choose_port_device(hwnd options, int port) {
    if (port == 0) {
        return;
    }
    mapping.port = port;
    bwcc_dialog_box(SERIAL_DEVICE_DIALOG, options, serial_device_dialog_proc);
    mapping.offered.clear();
    show_port_device(options, port);
}

bool write_chosen_port_devices(int port, settings_writer& writer) {
    bool changed = false;
    for (const auto& [chosen_port, device] : mapping.chosen) {
        const auto number = static_cast<unsigned>(chosen_port);
        if (read_setting_text(setting_id::port_device, number) == device) {
            continue;
        }
        writer.write_text(setting_id::port_device, device, number);
        changed = changed || chosen_port == port;
    }
    mapping.chosen.clear();
    return changed;
}

void forget_chosen_port_devices() {
    mapping = {};
}

lresult serial_device_dialog_proc(hwnd window, unsigned message, wparam wp, lparam lp) {
    switch (message) {
        case WM_INITDIALOG:
            set_window_text(window, "Serial Device for " + port_name(mapping.port));
            set_dlg_item_text(window, SERIAL_DEVICE_PROMPT,
                              "The device " + port_name(mapping.port) + " opens:");
            fill_device_list(window);
            return 1;
        case WM_COMMAND:
            if (low_word(wp) == IDOK) {
                accept_device(window);
            } else if (low_word(wp) == IDCANCEL) {
                end_dialog(window, IDCANCEL);
            } else if (low_word(wp) == SERIAL_DEVICE_LIST) {
                // The notice is in the high word of the long parameter.
                on_list_notice(window, high_word(static_cast<std::uint32_t>(lp)));
            }
            return 1;
        default:
            return 0;
    }
}
