// Input logging: every completed live block appended to the log file.
#pragma once

#include "platform/types.h"

constexpr int LOGGING_DIALOG = 10;

void toggle_logging();
void log_block();
// Closes the log file if one is open.
void close_log_file();
lresult logging_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
