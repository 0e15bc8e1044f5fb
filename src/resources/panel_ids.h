// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 1, the control panel: the ids its code, the other windows and the
// tests use. Frames and labels keep their numbers in the template alone.
#pragma once

constexpr int CONTROL_PANEL_DIALOG = 1;

// "Input": the current block's type letter, byte count and check result.
constexpr int PANEL_LOG_INPUT_BOX = 107;
constexpr int PANEL_BLOCK_FIELD = 300;
constexpr int PANEL_BYTES_FIELD = 301;
constexpr int PANEL_CRC_FIELD = 302;
// The "Input" frame around them; its caption tells of input the port lost.
constexpr int PANEL_INPUT_FRAME = 112;

// "Blocks": the message window's type, one radio button each.
constexpr int PANEL_OFF_RADIO = 119;
constexpr int PANEL_RAW_RADIO = 111;
constexpr int PANEL_K_RADIO = 113;
constexpr int PANEL_M_RADIO = 114;
constexpr int PANEL_Y_RADIO = 116;
constexpr int PANEL_L_RADIO = 117;
constexpr int PANEL_N_RADIO = 118;

// "Windows": each box is ticked while its window exists.
constexpr int PANEL_STATUS_BOX = 105;
constexpr int PANEL_NAV_BOX = 101;
constexpr int PANEL_POWER_BOX = 102;
constexpr int PANEL_TEMP_BOX = 103;
constexpr int PANEL_EVENTS_BOX = 131;
constexpr int PANEL_PLAYBACK_BOX = 106;
constexpr int PANEL_OPTIONS_BOX = 104;
constexpr int PANEL_TREND_BOX = 133;  // ticked while the Trend window is open
