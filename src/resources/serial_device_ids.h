// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 21, the serial device for a COM port. OK and Cancel are IDOK and
// IDCANCEL.
#pragma once

constexpr int SERIAL_DEVICE_DIALOG = 21;

constexpr int SERIAL_DEVICE_PROMPT = 101;
constexpr int SERIAL_DEVICE_LIST = 102;
constexpr int SERIAL_DEVICE_PROBLEM = 103;
