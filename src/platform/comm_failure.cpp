// SPDX-License-Identifier: GPL-3.0-or-later
// The comm driver's last failure in words: open_comm and set_comm_state note
// it, so that the application can say more than that the port failed.
#include <string>

#include "comm_internal.h"

namespace {

// Written by open_comm and set_comm_state, through the two functions below.
std::string last_failure;

}  // namespace

void clear_comm_failure() {
    last_failure.clear();
}

void note_comm_failure(std::string reason) {
    last_failure = std::move(reason);
}

std::string port_label(const comm_port& port) {
    constexpr std::string_view memory_prefix = "memory:";
    const std::string_view holder = port.holder;
    return std::string(holder.substr(0, memory_prefix.size()) == memory_prefix
                           ? holder.substr(memory_prefix.size())
                           : holder);
}

std::string comm_failure_reason() {
    return last_failure;
}
