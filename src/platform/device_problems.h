// SPDX-License-Identifier: GPL-3.0-or-later
// Why a serial device cannot be used, in words a newcomer can act on. Shared
// by the comm driver's open failures and the listing of serial devices.
#pragma once

#include <string>

// The problem alone: "does not exist", "is in use by another program",
// "Permission denied: add yourself to the dialout group", ...
std::string device_problem(const std::string& path, int os_error);
// The device and its problem as one line: "/dev/ttyUSB0 does not exist",
// "/dev/ttyUSB0: Permission denied: add yourself to the dialout group".
std::string device_problem_line(const std::string& path, int os_error);
