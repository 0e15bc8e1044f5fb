// SPDX-License-Identifier: GPL-3.0-or-later
// The modem's serial port: opening it from the settings, and the block line.
#pragma once

#include <cstdint>

// What the port is opened with.
struct serial_line {
    int port = 2;  // COM<port>
    unsigned speed = 1200;
    std::uint16_t block_mask = 16;  // the modem status bit of the block line
};

// The line as the settings give it.
serial_line saved_serial_line();
// Opens COM<port> at the line's speed and takes its block line; a failure is
// told to the user. The first form opens the saved line.
bool open_comm_port();
bool open_comm_port(const serial_line& line);
// Opens the saved line without a message: false leaves the port closed.
bool reopen_comm_port_quietly();
bool block_line_active();
// Ends playback's hold on the input: closes the playback file and reopens the port.
bool resume_live_input();
