// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 9, the Options window. OK and Cancel are IDOK and IDCANCEL.
#pragma once

constexpr int OPTIONS_DIALOG = 9;

// "COM Port"
constexpr int OPTIONS_COM1_RADIO = 101;
constexpr int OPTIONS_COM2_RADIO = 102;
constexpr int OPTIONS_COM3_RADIO = 104;
constexpr int OPTIONS_COM4_RADIO = 105;
// "Modem Type"
constexpr int OPTIONS_MK_I_RADIO = 112;
constexpr int OPTIONS_MK_II_RADIO = 113;
// Speed
constexpr int OPTIONS_1200_RADIO = 106;
constexpr int OPTIONS_9600_RADIO = 107;
constexpr int OPTIONS_19200_RADIO = 114;
constexpr int OPTIONS_38400_RADIO = 115;
// The block line
constexpr int OPTIONS_RI_RADIO = 116;
constexpr int OPTIONS_DSR_RADIO = 117;
constexpr int OPTIONS_DCD_RADIO = 118;
constexpr int OPTIONS_CTS_RADIO = 119;
// "Zanvik Directory"
constexpr int OPTIONS_DIRECTORY_FIELD = 110;
// The marked port's device and whether it opens, and "Ports..." to map it
constexpr int OPTIONS_PORT_DEVICE_TEXT = 120;
constexpr int OPTIONS_PORT_PROBLEM_TEXT = 121;
constexpr int OPTIONS_PORTS_BUTTON = 122;
// "Archive": live blocks go to the archive ([Archive] Enabled)
constexpr int OPTIONS_ARCHIVE_BOX = 123;
