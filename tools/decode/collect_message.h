// SPDX-License-Identifier: GPL-3.0-or-later
// A station's block as the collector receives it: on "<prefix>/<station>/raw"
// with the user properties "block" (the station's number) and "time" (MQTT
// 5), or on "<prefix>/<station>/raw/<block>/<time>" (MQTT 3.1.1, which has no
// user properties). The payload is the 512 bytes as logged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/mqtt_link.h"

struct collected_block {
    std::string station;
    std::optional<std::uint64_t> number;  // none when the publisher gave none
    std::string time;
    std::string bytes;
};

// False with the reason when the message is no block of a station under
// `prefix` (a wrong size, a station name that is no UTF-8 or holds control
// characters, a block number that is no number).
bool read_collected_block(const std::string& prefix, const received_message& message,
                          collected_block& out, std::string& why);
