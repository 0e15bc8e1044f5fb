// SPDX-License-Identifier: GPL-3.0-or-later
// Mapping COM ports to serial devices from the Options window, so that no
// one has to edit the settings file by hand. Section "Ports" stays the stored form
// (COM2=/dev/ttyUSB0). The window shows the device of the marked port and
// whether this user may open it; "Ports..." opens dialog 21, which
// offers the devices found. A choice is held until the Options window's OK
// writes it, and Cancel forgets it, as for every other setting there.
#pragma once

#include "common/settings_store.h"
#include "platform/types.h"

// Shows the device `port` maps to (0: no port marked) in the Options window.
void show_port_device(hwnd options, int port);
// "Ports...": the user picks the device for `port`; the line shows the choice.
void choose_port_device(hwnd options, int port);
// At OK: writes the devices chosen; true when `port`'s mapping changed.
bool write_chosen_port_devices(int port, settings_writer& writer);
// The Options window opened or closed: nothing is chosen.
void forget_chosen_port_devices();

lresult serial_device_dialog_proc(hwnd window, unsigned message, wparam wp, lparam lp);
