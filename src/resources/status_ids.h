// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 6, the Status window: its value fields, named by their labels.
#pragma once

// Gives the Status dialog's fields the numbers by which code finds them. They are distinct here
// but have meaning only together with the dialog: 115 is the mode in this window and a power field
// in the Power window. Their order in a group follows no single rule.
constexpr int STATUS_DIALOG = 6;

// The header band
constexpr int STATUS_TEXT = 128;
constexpr int STATUS_DATE = 135;
constexpr int STATUS_HOURS = 136;
constexpr int STATUS_MINUTES = 140;
constexpr int STATUS_SECONDS = 141;
// The three numbered texts have consecutive ids, 142 to 144; STATUS_TEXT, at 128, is not part of
// that run.
constexpr int STATUS_TEXT_1 = 142;
constexpr int STATUS_TEXT_2 = 143;
constexpr int STATUS_TEXT_3 = 144;
constexpr int STATUS_MODE = 115;
constexpr int STATUS_ORBIT = 148;
constexpr int STATUS_MA = 150;
// "Transponder"
constexpr int STATUS_PASSBAND = 123;
constexpr int STATUS_POWER = 124;
constexpr int STATUS_TX_PWR = 117;
constexpr int STATUS_RX_AGC = 118;
constexpr int STATUS_S_BEACON = 126;
constexpr int STATUS_S_SQUELCH = 134;
// "Relays"
constexpr int STATUS_ANT_2M = 119;
constexpr int STATUS_ANT_70CM = 120;
constexpr int STATUS_SERI = 158;
constexpr int STATUS_RUDAK = 121;
constexpr int STATUS_LIU = 160;
// "Battery"
constexpr int STATUS_VBAT = 180;
// From here the ids count down, 169 to 166.
constexpr int STATUS_BAT_NET = 169;
constexpr int STATUS_AUX_CHG = 168;
constexpr int STATUS_AUX_USE = 167;
constexpr int STATUS_SUN_ANGLE = 166;
// "Command"
constexpr int STATUS_NUMBER = 116;
constexpr int STATUS_BEACON = 146;
constexpr int STATUS_EVENTS = 151;
constexpr int STATUS_EVENT_BLOCK = 156;
constexpr int STATUS_MEM_ERRORS = 157;
