// Input logging: every completed live block appended to the log file, one
// 512-byte block each, flushed to the operating system as it is written so a
// crash loses no completed block. A failed write stops logging with a message.
#pragma once

#include <ctime>
#include <string>

#include "common/callbacks/log_block.h"
#include "platform/types.h"

constexpr int LOGGING_DIALOG = 10;

void toggle_logging();
// Starts writing into a chosen file, as "Log Input" does once the file is
// chosen: opens it for appending, creates the Logging window with its fields
// and marks the panel's box. False, with nothing changed, when the file cannot
// be opened (errno tells why).
bool open_log_file(const std::string& path);
// Closes the log file if one is open.
void close_log_file();
lresult logging_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
// "T%y%m%d.DAT" from the date in universal time of `now`.
std::string default_log_name(std::time_t now);
