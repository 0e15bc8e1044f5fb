// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 30, the Publish window.
#pragma once

constexpr int PUBLISH_DIALOG = 30;

constexpr int PUBLISH_TARGET_FIELD = 101;    // "<station> to <broker>"
constexpr int PUBLISH_STATE_FIELD = 102;     // "Connected", "Reconnecting in 4 s"
constexpr int PUBLISH_SPOOLED_FIELD = 103;   // messages waiting in the spool
constexpr int PUBLISH_ERROR_FIELD = 104;     // why the last attempt failed
constexpr int PUBLISH_STATIONS_FIELD = 105;  // "Stations: north online, south offline"
