// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_devices.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/comm.h"
#include "platform/device_holders.h"
#include "platform/device_problems.h"
#include "platform/profile.h"

namespace fs = std::filesystem;

namespace {

// Written by set_serial_device_roots only.
struct scan_roots {
    std::string dev = "/dev";
    std::string sys = "/sys";
};
scan_roots roots;

// The kinds of device node listed, in listing order.
constexpr const char* node_prefixes[] = {"ttyACM", "ttyUSB", "ttyS"};

// Sorts by kind, an index into node_prefixes, then by number, so ttyUSB2 comes before ttyUSB10,
// which a comparison of the names would reverse.
struct node_name {
    std::size_t kind = 0;
    unsigned number = 0;
    std::string name;
    bool operator<(const node_name& other) const {
        return kind != other.kind ? kind < other.kind : number < other.number;
    }
};

// Accepts a prefix followed by one to six decimal digits and nothing else: "ttyS" and "ttySAC0"
// are both refused. The length checks also keep std::stoul from throwing, since it gets at least
// one digit and never a number too large for it.
std::optional<node_name> parse_node_name(const std::string& name) {
    for (std::size_t kind = 0; kind < std::size(node_prefixes); ++kind) {
        const std::string prefix = node_prefixes[kind];
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(),
                                              [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        return node_name{kind, static_cast<unsigned>(std::stoul(digits)), name};
    }
    return std::nullopt;
}

// A ttyS with type 0 in sysfs is a placeholder with no UART.
bool has_uart(const std::string& name) {
    // A type file that is missing or holds no number makes the extraction fail, which counts as no
    // UART.
    std::ifstream type(roots.sys + "/class/tty/" + name + "/type");
    int value = 0;
    return type >> value && value != 0;
}

// Follows symbolic links to the real node. fs::canonical fails for a path that does not exist, so
// a vanished device keeps its own path and can still be compared with others.
std::string resolved(const std::string& path) {
    std::error_code failure;
    const fs::path real = fs::canonical(path, failure);
    return failure ? path : real.string();
}

std::string access_problem(const std::string& path) {
    // AT_EACCESS checks with the effective user and group, as an open would, but without opening
    // the port. errno is read straight after, before another call can change it.
    if (faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0) {
        return "";
    }
    return device_problem(path, errno);
}

std::vector<node_name> present_nodes() {
    std::vector<node_name> nodes;
    std::error_code failure;
    // With the error code, a directory that cannot be opened gives an empty range, and so an empty
    // list, instead of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(roots.dev, failure)) {
        std::optional<node_name> node = parse_node_name(entry.path().filename().string());
        if (node && (node_prefixes[node->kind] != std::string("ttyS") || has_uart(node->name))) {
            nodes.push_back(*node);
        }
    }
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

// The first by-id name (in name order) that leads to the node, or "".
std::string by_id_name(const std::string& node) {
    // Expects node to be resolved already, because each link's resolved target is compared with it
    // as text. Directory order is unspecified, so the sort makes the choice the same on every scan
    // when several links lead to one node.
    std::vector<std::string> names;
    std::error_code failure;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(roots.dev + "/serial/by-id", failure)) {
        if (resolved(entry.path().string()) == node) {
            names.push_back(entry.path().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names.empty() ? "" : names.front();
}

// Adds each port to the device it opens; ports mapped to a device not listed
// yet add that device.
// Each device's node is resolved once, not once for every port asked about.
void add_com_ports(std::vector<serial_device>& devices) {
    // Runs parallel to devices, index for index, so whatever adds to one must add to the other.
    std::vector<std::string> resolved_nodes;
    for (const serial_device& device : devices) {
        resolved_nodes.push_back(resolved(device.node));
    }
    for (unsigned n = 1; n <= LISTED_COM_PORTS; ++n) {
        const std::optional<std::string> path = com_port_device("COM" + std::to_string(n));
        if (!path) {
            continue;
        }
        const std::string node = resolved(*path);
        std::size_t same = 0;
        // Matching by resolved node lets a port mapped to a by-id link find the device listed for
        // that link's target. An equal path is enough as well.
        while (same < devices.size() && resolved_nodes[same] != node &&
               devices[same].path != *path) {
            ++same;
        }
        if (same < devices.size()) {
            devices[same].com_ports.push_back(n);
        } else if (!mapped_com_device(n).empty()) {
            // Only an explicit mapping adds a device; a default that leads to nothing listed is
            // left out. Once added, the device takes part in the search, so a second port mapped
            // to the same vanished adapter joins this entry.
            devices.push_back({*path, node, {n}, access_problem(*path), ""});
            resolved_nodes.push_back(resolved(node));
        }
    }
}

}  // namespace

std::vector<serial_device> list_serial_devices() {
    // Every port's mapping is asked, twice: from one read of the settings.
    const profile_snapshot mappings;
    std::vector<serial_device> devices;
    for (const node_name& node : present_nodes()) {
        const std::string node_path = roots.dev + "/" + node.name;
        const std::string alias = by_id_name(resolved(node_path));
        const std::string path = alias.empty() ? node_path : alias;
        devices.push_back({path, node_path, {}, access_problem(node_path), ""});
    }
    add_com_ports(devices);
    // Holders are filled in last, so that devices added by add_com_ports get theirs too.
    for (serial_device& device : devices) {
        device.holder = device_holder(device.node);
    }
    return devices;
}

// com_ports holds just n here; other ports that lead to the same device are not looked up.
serial_device com_port_serial_device(unsigned n) {
    const std::optional<std::string> path = com_port_device("COM" + std::to_string(n));
    if (!path) {
        return {"", "", {n}, "maps to no device", ""};
    }
    return {*path, resolved(*path), {n}, access_problem(*path), device_holder(*path)};
}

// Built from the default path alone, so a mapping set for the port plays no part.
serial_device default_serial_device(unsigned n) {
    serial_device device = serial_device_at(default_com_device(n));
    device.com_ports = {n};
    return device;
}

// The path is kept as given and only node is resolved; for a path that does not exist the two are
// equal.
serial_device serial_device_at(const std::string& path) {
    return {path, resolved(path), {}, access_problem(path), device_holder(path)};
}

// Each root is restored on its own: an empty dev with a set sys resets only the first.
void set_serial_device_roots(const std::string& dev, const std::string& sys) {
    roots.dev = dev.empty() ? "/dev" : dev;
    roots.sys = sys.empty() ? "/sys" : sys;
}
