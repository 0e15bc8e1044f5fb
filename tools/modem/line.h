// SPDX-License-Identifier: GPL-3.0-or-later
// The line the simulated modem talks on: a new pseudo-terminal, or a serial
// device given by path.
//
// For a pseudo-terminal the program keeps both sides open for the whole run:
// it writes to the master side, and holds the terminal side (set raw) so that
// its settings stay raw between the viewer's opens, no byte is echoed back,
// and the program can see when the reader has taken everything it sent.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

struct output_line {
    int fd = -1;        // where bytes go: the pty's master side or the device
    int slave_fd = -1;  // the pty's terminal side, or -1 for a device
    std::string path;   // what the reader opens
};

bool open_pty_line(output_line& line, unsigned baud, std::string& error);
bool open_device_line(output_line& line, const std::string& path, unsigned baud,
                      std::string& error);
void close_line(output_line& line);

// Writes the bytes, waiting up to `wait_ms` for room. Bytes the line cannot
// take in that time are lost, as on a real line with no one listening.
// False on a write error (the device has gone).
bool write_line(output_line& line, const std::uint8_t* data, std::size_t size, int wait_ms);

// Waits until the reader has taken every byte sent (a pseudo-terminal) or
// the device has sent them, at most `timeout_ms`, or until `stop` is set.
void wait_drained(output_line& line, int timeout_ms, const volatile std::sig_atomic_t& stop);
