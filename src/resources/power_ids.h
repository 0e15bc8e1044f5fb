// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 5, the Power window: its value fields, named by row and quantity.
#pragma once

// Gives the Power dialog's fields the numbers by which code finds them. The ids are distinct
// within the dialog but follow no overall formula, so a field has to be reached through its
// constant.
constexpr int POWER_DIALOG = 5;

// "Current [ma]"
constexpr int POWER_BCR_IN_CURRENT = 108;
constexpr int POWER_BCR_OUT_CURRENT = 110;
constexpr int POWER_14V_ST_CURRENT = 111;
constexpr int POWER_IHU_10V_CURRENT = 113;
constexpr int POWER_S_LIU_CURRENT = 112;
constexpr int POWER_BAT_CH_CURRENT = 129;
constexpr int POWER_BAT_NET_CURRENT = 123;  // hidden
// "Voltage [V]"
constexpr int POWER_BCR_IN_VOLTAGE = 209;
constexpr int POWER_BCR_OUT_VOLTAGE = 210;
// Adding 100 to a row's current id does not reliably give its voltage: it works for 111 and 211
// here, but BCR_IN has 108 and 209, and 212 belongs to another row than 112.
constexpr int POWER_14V_ST_VOLTAGE = 211;
constexpr int POWER_IHU_10V_VOLTAGE = 213;
constexpr int POWER_9V_B_VOLTAGE = 109;
constexpr int POWER_9V_L_VOLTAGE = 128;
constexpr int POWER_A_BAT_VOLTAGE = 212;
constexpr int POWER_BATTERY_VOLTAGE = 120;
// "Power [W]"
constexpr int POWER_PANELS_POWER = 136;
constexpr int POWER_BCR_OUT_POWER = 137;
constexpr int POWER_TPDR_POWER = 138;
constexpr int POWER_S_LIU_POWER = 139;
constexpr int POWER_B_TX_POWER = 114;
constexpr int POWER_L_TX_POWER = 115;
// "Array Currents [ma]": P 1 to P 6
constexpr int POWER_ARRAY_1_CURRENT = 308;
// The array ids run without a gap, so P n is 307 + n, such as 311 for P 4.
constexpr int POWER_ARRAY_2_CURRENT = 309;
constexpr int POWER_ARRAY_3_CURRENT = 310;
constexpr int POWER_ARRAY_4_CURRENT = 311;
constexpr int POWER_ARRAY_5_CURRENT = 312;
constexpr int POWER_ARRAY_6_CURRENT = 313;
// The BCR rows
constexpr int POWER_BCR_ACTIVE = 131;
constexpr int POWER_BCR_COUNT_1 = 116;
constexpr int POWER_BCR_COUNT_2 = 117;
constexpr int POWER_SET_V_IN = 127;
constexpr int POWER_SET_V_OUT = 130;
// Labels have no fixed distance from their values: 125 goes with 127, but 126 with 130.
constexpr int POWER_BCR_LABEL = 124;
constexpr int POWER_SET_V_IN_LABEL = 125;
constexpr int POWER_SET_V_OUT_LABEL = 126;
