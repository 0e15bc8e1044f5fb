// SPDX-License-Identifier: GPL-3.0-or-later
// Assembly of blocks from the serial byte stream, on comm notifications and
// the 500 ms reception timer (id 101) of the main window.
#pragma once

#include "platform/types.h"

constexpr unsigned RECEPTION_TIMER = 101;
constexpr unsigned RECEPTION_TIMEOUT_MS = 500;

lresult on_comm_notify(int flags);
void read_serial_input();
void on_reception_timer();
