// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 8, the Temperature window: 24 value fields, each beside its label,
// whose id is the value's less TEMP_LABEL_OFFSET.
#pragma once

constexpr int TEMPERATURE_DIALOG = 8;
constexpr int TEMP_LABEL_OFFSET = 6;
constexpr int TEMP_FRAME = 149;  // "Temperature [Celcius]"

// Structure
constexpr int TEMP_TOP = 107;
constexpr int TEMP_SERI = 108;
constexpr int TEMP_PANEL_1 = 109;
constexpr int TEMP_PANEL_3 = 110;
constexpr int TEMP_PANEL_5 = 111;
constexpr int TEMP_BOTTOM = 112;
// Walls and propulsion
constexpr int TEMP_WALL_1 = 119;
constexpr int TEMP_WALL_2 = 120;
constexpr int TEMP_NUT_3 = 121;
constexpr int TEMP_HELIUM = 122;
constexpr int TEMP_N2O4 = 123;
constexpr int TEMP_UDMH = 124;
// Transponder B and batteries
constexpr int TEMP_B_TX = 131;
constexpr int TEMP_B_RX = 132;
constexpr int TEMP_BCR = 133;
constexpr int TEMP_MBAT = 134;
constexpr int TEMP_ABAT_1 = 135;
constexpr int TEMP_ABAT_2 = 136;
// Electronics
constexpr int TEMP_L_TX = 143;
constexpr int TEMP_L_RX = 144;
constexpr int TEMP_S_TX = 145;
constexpr int TEMP_RUDAK = 146;
constexpr int TEMP_SEU = 147;
constexpr int TEMP_IHU = 148;
