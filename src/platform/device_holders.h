// SPDX-License-Identifier: GPL-3.0-or-later
// Whether another program holds a serial device, as far as that can be known
// without opening it (opening a serial port raises its modem lines): a UUCP
// lock file in /run/lock naming a live process, or a lock on the device
// itself in the kernel's table (/proc/locks), as the comm driver and other
// careful programs take. A program that holds a device without either
// cannot be seen.
#pragma once

#include <string>

// "PID 1234" for the process that holds the device, or "" when no lock shows one.
std::string device_holder(const std::string& path);
// Where lock files are looked for: "/run/lock" unless set, for tests ("" restores).
void set_lock_directory(const std::string& directory);
