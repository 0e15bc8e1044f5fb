// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 4, the Playback window.
#pragma once

// Numbers the Playback dialog and its controls; the control ids are all different, so each one
// picks out a single control.
constexpr int PLAYBACK_DIALOG = 4;

constexpr int PLAYBACK_NEXT_BUTTON = 800;
constexpr int PLAYBACK_LAST_BUTTON = 801;
constexpr int PLAYBACK_END_BUTTON = 802;
constexpr int PLAYBACK_NAME_FIELD = 803;
constexpr int PLAYBACK_POSITION_FIELD = 805;
constexpr int PLAYBACK_COUNT_FIELD = 807;
constexpr int PLAYBACK_FILTERS_BUTTON = 809;
constexpr int PLAYBACK_GRAPH_BUTTON = 811;
