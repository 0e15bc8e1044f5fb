// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_ports.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/settings_store.h"
#include "platform/serial_devices.h"

namespace {

// Rows are kept as finished text, so that the column widths can be measured before anything is
// printed.
struct port_row {
    std::string device;
    std::string ports;
    std::string access;
};

port_row row_of(const serial_device& device) {
    port_row row;
    row.device = device.path;
    // The node is shown only where it differs from the path: path /a with node /b reads "/a (/b)".
    if (device.node != device.path) {
        row.device += " (" + device.node + ")";
    }
    for (unsigned n : device.com_ports) {
        // The first number gets no comma: ports 3 and 5 become "COM3,COM5".
        row.ports += (row.ports.empty() ? "COM" : ",COM") + std::to_string(n);
    }
    if (row.ports.empty()) {
        row.ports = "-";
    }
    // A problem outranks a holder, so a device with both shows the problem.
    if (!device.problem.empty()) {
        row.access = device.problem;
    } else if (!device.holder.empty()) {
        row.access = "in use by " + device.holder;
    } else {
        row.access = "may open";
    }
    return row;
}

}  // namespace

int list_ports(std::FILE* out) {
    // The headings are a row too: they count in the widths, and a size of 1 below means that no
    // device was found.
    std::vector<port_row> rows = {{"DEVICE", "PORT", "ACCESS"}};
    install_port_mapping();  // the user's section "Ports"
    for (const serial_device& device : list_serial_devices()) {
        rows.push_back(row_of(device));
    }
    if (rows.size() == 1) {
        std::fputs("no serial devices found\n", out);
        return 0;
    }
    std::size_t device_width = 0;
    std::size_t ports_width = 0;
    for (const port_row& row : rows) {
        device_width = std::max(device_width, row.device.size());
        ports_width = std::max(ports_width, row.ports.size());
    }
    for (const port_row& row : rows) {
        // The "*" takes its width as an int, hence the casts.
        std::fprintf(out, "%-*s  %-*s  %s\n", static_cast<int>(device_width), row.device.c_str(),
                     static_cast<int>(ports_width), row.ports.c_str(), row.access.c_str());
    }
    // Knowing more would mean opening the devices, which raises their modem lines.
    std::fputs(
        "(\"in use\" shows where a lock says so: a program that holds a device without a lock\n"
        " file in /run/lock or a lock on the device cannot be seen, and its device reads \"may "
        "open\")\n",
        out);
    // The stream's error mark stays set, so one look covers every line above.
    return std::ferror(out) != 0 ? 1 : 0;
}
