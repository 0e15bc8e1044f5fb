// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the main window and the message loop.
#pragma once

#include <string>

#include "platform/dialog.h"
#include "platform/message_loop.h"
#include "platform/types.h"
#include "resources/panel_ids.h"

inline constexpr const char* MAIN_WINDOW_CLASS = "Zanvik";
constexpr int MAIN_WINDOW_WIDTH = 375;
constexpr int MAIN_WINDOW_HEIGHT = 200;

// Start-up state. Written by start_zanvik and the main window's close-down.
struct shell_state {
    // Dialog 1, held while the control panel exists; null once released.
    const dialog_template* panel_template = nullptr;
    // The command line's file, from the start until the panel plays it.
    std::string start_file;
};
extern shell_state shell;

lresult main_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
// Start-up up to the message loop: working directory, class, settings, main
// window, control panel, shown. Returns false when the main window could not be made.
bool start_zanvik();
// The loop's handling of one message: the control panel's dialog keyboard
// handling, else translate and dispatch.
void handle_loop_message(const message& msg);
// Runs the loop until the quit message; returns its exit code.
int run_message_loop();
