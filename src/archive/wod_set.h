// SPDX-License-Identifier: GPL-3.0-or-later
// A whole-orbit data block's set: its channel, its label and the samples
// the header's span gives, read as the graph window reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct wod_set {
    long channel = 0;
    std::string label;
    std::vector<std::uint8_t> samples;
};

// Nothing for a block that is not a WOD block.
std::optional<wod_set> read_wod_set(const std::uint8_t* bytes);
