// The control panel: dialog 1, on top of the main window.
#pragma once

#include "platform/types.h"

// Control panel controls that other windows write or mark.
constexpr int PANEL_BLOCK_FIELD = 300;
constexpr int PANEL_BYTES_FIELD = 301;
constexpr int PANEL_CRC_FIELD = 302;
constexpr int PANEL_STATUS_BOX = 105;
constexpr int PANEL_NAV_BOX = 101;
constexpr int PANEL_POWER_BOX = 102;
constexpr int PANEL_TEMP_BOX = 103;
constexpr int PANEL_OPTIONS_BOX = 104;
constexpr int PANEL_PLAYBACK_BOX = 106;
constexpr int PANEL_LOG_INPUT_BOX = 107;
constexpr int PANEL_EVENTS_BOX = 131;

lresult control_panel_proc(hwnd window, unsigned message, wparam wp, lparam lp);
// Marks (1) or clears (0) one of the panel's boxes, when the panel exists.
void set_panel_check(int id, int state);
