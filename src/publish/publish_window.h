// SPDX-License-Identifier: GPL-3.0-or-later
// The Publish window (dialog 30): the operator's view of the link to the
// broker, next to the Logging window. Written by the viewer's publishing
// start-up and by every change of the link's status.
#pragma once

#include <string>

#include "platform/types.h"
#include "publish/publish_channel.h"

// Opens the window showing "<station> to <broker>"; 0 when it cannot.
hwnd open_publish_window(const std::string& station, const std::string& broker);
void close_publish_window();
// Shows the state ("Connected", "Reconnecting in 4 s"), the spool count and
// the last error ("" when none), as the status says.
void show_link_status(const link_status& status);
// The texts show_link_status writes, for the tool's standard error as well.
std::string link_state_line(const link_status& status);
std::string link_error_line(const link_status& status);
hwnd publish_window();
// A station's presence as the broker keeps it ("online", "offline"): the
// window lists every station heard of, by name.
void show_station_presence(const std::string& station, const std::string& state);
// "Stations: north online, south offline" ("" before any is heard of).
std::string stations_line();
