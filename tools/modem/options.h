// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of zanvik-modem.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/faults.h"
#include "sim/sim_block.h"

struct modem_options {
    modem_type modem = modem_type::mk2;
    unsigned baud = 9600;
    std::optional<std::uint64_t> blocks;  // none: endless
    std::uint32_t seed = 1;
    unsigned pause_ms = 1000;
    fault_options faults;
    std::string out_file;  // write a log file instead of streaming
    std::string device;    // stream to this device instead of a new pseudo-terminal
    std::optional<std::int64_t> start_time;  // on-board clock start, seconds since 1970
    std::uint16_t orbit = 1200;
    unsigned orbit_minutes = 96;
    bool help = false;
    bool version = false;
};

// Parses argv. On an error returns false with a message in `error`.
bool parse_options(int argc, char** argv, modem_options& options, std::string& error);

const char* help_text();
