// The dialog procedures of the five display windows, created by the control panel.
#pragma once

#include "platform/types.h"

constexpr int STATUS_DIALOG = 6;
constexpr int NAVIGATION_DIALOG = 2;
constexpr int POWER_DIALOG = 5;
constexpr int TEMPERATURE_DIALOG = 8;
constexpr int MESSAGE_DIALOG = 3;

lresult status_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
lresult navigation_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
lresult power_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
lresult temperature_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
lresult message_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);

// Fills the message window from message_block when the block's type is the chosen one.
void show_message_block();
