// SPDX-License-Identifier: GPL-3.0-or-later
// Input logging: every completed live block appended to the log file, one
// 512-byte block each, written straight to the file so a crash loses no
// completed block. The file is always a whole number of blocks: a partial
// block at its end is cut off when logging starts, and a write that fails
// part way is cut back before logging stops with a message.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "common/callbacks/log_block.h"
#include "platform/types.h"
#include "resources/logging_ids.h"

void toggle_logging();
// Starts writing into a chosen file, as "Log Input" does once the file is
// chosen: opens it for appending, cuts a partial block off its end (cut_bytes
// tells how many bytes; the caller says so), creates the Logging window with
// its fields, sets the count to 0 and marks the panel's box. False, with
// nothing changed, when the file cannot be opened (errno tells why).
bool open_log_file(const std::string& path, std::uint64_t& cut_bytes);
// Stops logging as "Log Input" does: clears the box, closes the Logging
// window and the file.
void stop_logging();
void log_block();
// Closes the log file if one is open.
void close_log_file();
lresult logging_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
// "T%y%m%d.DAT" from the date in universal time of `now`.
std::string default_log_name(std::time_t now);
