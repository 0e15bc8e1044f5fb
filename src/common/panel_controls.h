// The control panel's controls that other windows write or mark: the block,
// byte count and CRC fields that intake fills, and the boxes that each window
// ticks while it exists.
#pragma once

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

// Marks (1) or clears (0) one of the panel's boxes, when the panel exists.
void set_panel_check(int id, int state);
