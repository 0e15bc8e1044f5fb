// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 13, the block filters. OK and Cancel are IDOK and IDCANCEL.
#pragma once

constexpr int FILTERS_DIALOG = 13;

constexpr int FILTERS_K_BOX = 107;
constexpr int FILTERS_L_BOX = 103;
constexpr int FILTERS_M_BOX = 104;
constexpr int FILTERS_N_BOX = 105;
constexpr int FILTERS_Q_BOX = 102;
constexpr int FILTERS_Y_BOX = 108;
constexpr int FILTERS_ANY_CRC_BOX = 101;  // "Good or Bad CRC"
