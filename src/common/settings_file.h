// SPDX-License-Identifier: GPL-3.0-or-later
// The private profile file that holds every setting: serial port, speed,
// block line, modem type, working directory and window positions.
#pragma once

inline constexpr const char* SETTINGS_FILE = "ZANVIK.INI";
