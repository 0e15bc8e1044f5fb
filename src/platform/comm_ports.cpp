// SPDX-License-Identifier: GPL-3.0-or-later
// Port names: "COM<n>" through the mapping the program installs, by default
// the n-th serial device of the system; a path names its device directly.
#include <optional>
#include <string>
#include <utility>

#include "comm_internal.h"

namespace {

// Written by set_com_port_mapping only.
com_port_mapping installed_mapping;

}  // namespace

void set_com_port_mapping(com_port_mapping mapping) {
    installed_mapping = std::move(mapping);
}

const std::string& com_port_mapping_home() {
    return installed_mapping.kept_in;
}

std::string mapped_com_device(unsigned n) {
    return installed_mapping.device ? installed_mapping.device(n) : std::string();
}

std::optional<unsigned> com_number(const std::string& name) {
    if (name.size() < 4 || name.size() > 8) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if ((name[i] & ~0x20) != "COM"[i]) {
            return std::nullopt;
        }
    }
    unsigned number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return std::nullopt;
        }
        number = number * 10 + static_cast<unsigned>(name[i] - '0');
    }
    return number;
}

std::string port_key(const std::string& name) {
    const std::optional<unsigned> number = com_number(name);
    return number ? "COM" + std::to_string(*number) : name;
}

std::optional<std::string> com_port_device(const std::string& name) {
    return device_path(name);
}

std::optional<std::string> device_path(const std::string& name) {
    if (!name.empty() && name.front() == '/') {
        return name;
    }
    const std::optional<unsigned> number = com_number(name);
    if (!number) {
        return std::nullopt;
    }
    const std::string mapped = mapped_com_device(*number);
    if (!mapped.empty()) {
        // Only a full path: a relative one would depend on the working directory,
        // which the settings change.
        if (mapped.front() != '/') {
            return std::nullopt;
        }
        return mapped;
    }
    if (*number == 0) {
        return std::nullopt;
    }
    return default_com_device(*number);
}

std::string default_com_device(unsigned n) {
    return "/dev/ttyS" + std::to_string(n - 1);
}
