// SPDX-License-Identifier: GPL-3.0-or-later
// The settings over a random ZANVIK.INI: every row of the schema read, rows
// written and read back, the serial devices listed from a made-up /dev and
// /sys (USB adapters, UARTs and placeholders, by-id links, ports mapped in
// section "Ports"), and the Options window driven as a user drives it: the
// port buttons, "Ports..." with an entry of its list chosen, OK or Cancel.
//
// Input: the settings file's text, then the made-up device tree, then
// operations, each a byte and its arguments.
//
// Promises checked: every number read is one its row allows; a text is never
// longer than its row allows; a number written reads back as the profile
// keeps it (16 bits), or as the default when the row does not allow it; a
// text written reads back as written, cut to the row's length; the device
// list names no device twice and shows every mapped port; a device chosen
// with "Ports..." and kept with OK is the port's mapping afterwards.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "common/settings_file.h"
#include "common/settings_store.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "platform/serial_devices.h"
#include "resources/options_ids.h"
#include "resources/panel_ids.h"
#include "resources/serial_device_ids.h"
#include "target_support.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* node_names[] = {"ttyUSB0", "ttyUSB1", "ttyUSB12", "ttyACM0", "ttyACM3",
                                      "ttyS0",   "ttyS1",   "ttyS31",   "ttyX0",   "ttyUSBx"};
constexpr int port_radios[] = {OPTIONS_COM1_RADIO, OPTIONS_COM2_RADIO, OPTIONS_COM3_RADIO,
                               OPTIONS_COM4_RADIO};

struct device_tree {
    std::string dev;
    std::string sys;
};

std::string pick_node(FuzzedDataProvider& input) {
    return node_names[input.ConsumeIntegralInRange<std::size_t>(0, std::size(node_names) - 1)];
}

// Device nodes as plain files (the list opens none), UART types and by-id links.
device_tree make_devices(FuzzedDataProvider& input) {
    const std::string root = fuzz::fresh_directory("devices");
    const device_tree tree{root + "/dev", root + "/sys"};
    fs::create_directories(tree.dev + "/serial/by-id");
    const int nodes = input.ConsumeIntegralInRange<int>(0, 6);
    for (int i = 0; i < nodes; ++i) {
        const std::string name = pick_node(input);
        std::ofstream(tree.dev + "/" + name).put('\0');
        if (input.ConsumeBool()) {
            fs::create_directories(tree.sys + "/class/tty/" + name);
            std::ofstream(tree.sys + "/class/tty/" + name + "/type")
                << input.ConsumeRandomLengthString(4);
        }
        if (input.ConsumeBool()) {
            std::error_code ignored;
            fs::create_symlink("../../" + name,
                               tree.dev + "/serial/by-id/usb-" + input.ConsumeRandomLengthString(8),
                               ignored);
        }
    }
    return tree;
}

void check_reads() {
    // Every row from one read of the file, as the program reads them at start.
    const profile_snapshot one_read;
    for (int i = 0; i < static_cast<int>(setting_id::count); ++i) {
        const auto id = static_cast<setting_id>(i);
        const setting_row& row = setting_of(id);
        if (row.kind == setting_kind::text) {
            const std::string text = read_setting_text(id, numbered_keys(row) ? 2 : 0);
            fuzz::check(row.max_length == 0 || text.size() <= row.max_length,
                        std::string("a text setting stays within its length: ") + row.key);
        } else {
            fuzz::check(setting_allows(row, read_setting(id)),
                        std::string("a number read is one its row allows: ") + row.key);
            fuzz::check(setting_allows(row, read_shown_setting(id)) ||
                            read_shown_setting(id) == row.shown_default,
                        std::string("the Options window marks an allowed value: ") + row.key);
        }
    }
}

// A text the profile keeps as one value: no line breaks, no padding at its
// ends (which a settings file cannot tell from the layout).
std::string value_text(FuzzedDataProvider& input) {
    std::string text;
    for (char c : input.ConsumeRandomLengthString(120)) {
        if (c != '\n' && c != '\r' && c != '\0') {
            text += c;
        }
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.erase(text.begin());
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.pop_back();
    }
    return text;
}

void write_and_read_back(FuzzedDataProvider& input) {
    const auto id = static_cast<setting_id>(
        input.ConsumeIntegralInRange<int>(0, static_cast<int>(setting_id::count) - 1));
    const setting_row& row = setting_of(id);
    settings_writer writer;
    if (row.kind == setting_kind::text) {
        const unsigned number =
            numbered_keys(row) ? input.ConsumeIntegralInRange<unsigned>(1, LISTED_COM_PORTS) : 0;
        std::string text = value_text(input);
        writer.write_text(id, text, number);
        if (row.max_length != 0 && text.size() > row.max_length) {
            text.resize(row.max_length);
        }
        fuzz::check(read_setting_text(id, number) == text,
                    std::string("a text written reads back: ") + row.key + " \"" + text +
                        "\" as \"" + read_setting_text(id, number) + "\"");
        return;
    }
    const int value = input.ConsumeIntegralInRange<int>(-70000, 70000);
    writer.write(id, value);
    const auto bits = static_cast<unsigned>(value) & 0xFFFFu;
    const int kept = row.kind == setting_kind::signed_number ? static_cast<std::int16_t>(bits)
                                                             : static_cast<int>(bits);
    fuzz::check(read_setting(id) == (setting_allows(row, kept) ? kept : row.default_number),
                std::string("a number written reads back as 16 bits: ") + row.key);
}

void check_device_list() {
    const std::vector<serial_device> devices = list_serial_devices();
    std::set<std::string> paths;
    std::set<unsigned> ports;
    for (const serial_device& device : devices) {
        fuzz::check(paths.insert(device.path).second, "no device is listed twice: " + device.path);
        for (unsigned n : device.com_ports) {
            fuzz::check(n >= 1 && n <= LISTED_COM_PORTS && ports.insert(n).second,
                        "a port goes to one device");
        }
    }
    for (unsigned n = 1; n <= LISTED_COM_PORTS; ++n) {
        // A relative path maps to no device: it would depend on the working directory.
        if (mapped_com_device(n).rfind('/', 0) == 0) {
            fuzz::check(ports.count(n) == 1, "a mapped port shows in the list");
        }
    }
}

// "Ports...": an entry of the list (or none) and OK, or Cancel; then the
// Options window's OK or Cancel.
void map_port(FuzzedDataProvider& input, headless_host& host) {
    user::click(windows.control_panel, PANEL_OPTIONS_BOX);
    host.pump();
    const hwnd options = windows.options_window;
    fuzz::check(options != 0, "the Options window opens");
    const int radio = input.ConsumeIntegralInRange<int>(0, 3);
    user::click(options, port_radios[radio]);
    const int choice = input.ConsumeIntegralInRange<int>(-1, 12);
    const bool chosen_ok = input.ConsumeBool();
    std::string chosen;
    bool picked = false;
    host.answer_next_modal([&](hwnd dialog) {
        const window_record* list = find_window(get_dlg_item(dialog, SERIAL_DEVICE_LIST));
        fuzz::check(list != nullptr && !list->items.empty(), "the default device is offered");
        if (choice >= 0) {
            const int entry = choice % static_cast<int>(list->items.size());
            user::select_entry(dialog, SERIAL_DEVICE_LIST, entry);
            picked = chosen_ok;
            chosen = entry == 0 ? "" : list->items[static_cast<std::size_t>(entry)];
        }
        user::click(dialog, chosen_ok ? IDOK : IDCANCEL);
    });
    user::click(options, OPTIONS_PORTS_BUTTON);
    host.pump();
    const bool keep = input.ConsumeBool();
    user::click(options, keep ? IDOK : IDCANCEL);
    host.pump();
    fuzz::check(windows.options_window == 0, "OK and Cancel close the Options window");
    if (picked && keep && settings_file_problem().empty()) {
        const std::string mapped =
            read_setting_text(setting_id::port_device, static_cast<unsigned>(radio + 1));
        // An entry reads "PATH (NODE) - COM2": it starts with the path mapped.
        fuzz::check(chosen.empty() ? mapped.empty() : chosen.rfind(mapped, 0) == 0,
                    "the device chosen is the port's mapping: " + mapped + " for " + chosen);
    }
}

std::string settings_path() {
    return profile_path(SETTINGS_FILE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static headless_host host;
    FuzzedDataProvider input(data, size);
    fuzz::fresh_state();
    {
        const std::string text = input.ConsumeRandomLengthString(4096);
        std::FILE* file = std::fopen(settings_path().c_str(), "wb");
        fuzz::check(file != nullptr, "the settings file is written");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    const device_tree tree = make_devices(input);
    set_serial_device_roots(tree.dev, tree.sys);
    fuzz::start_application(host);
    check_reads();
    int step = 0;
    for (; step < 8 && input.remaining_bytes() > 0; ++step) {
        switch (input.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                write_and_read_back(input);
                break;
            case 1:
                check_device_list();
                break;
            case 2:
                map_port(input, host);
                break;
            default:
                check_reads();
                break;
        }
    }
    if (step > 0) {
        check_reads();
    }
    set_serial_device_roots("", "");
    fuzz::end_application_run(host);
    return 0;
}
