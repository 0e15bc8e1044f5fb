// Start-up, the main window and the message loop.
#pragma once

#include "platform/message_loop.h"
#include "platform/types.h"

inline constexpr const char* MAIN_WINDOW_CLASS = "Zanvik";

lresult main_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
// Start-up up to the message loop: working directory, class, settings, main
// window, control panel, shown. Returns false when the main window could not be made.
bool start_zanvik();
// The loop's handling of one message: the control panel's dialog keyboard
// handling, else translate and dispatch.
void handle_loop_message(const message& msg);
// Runs the loop until the quit message; returns its exit code.
int run_message_loop();
