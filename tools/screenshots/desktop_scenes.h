// SPDX-License-Identifier: GPL-3.0-or-later
// Scenes of the desktop cases: long and UTF-8 file names, six-digit counts,
// and a control panel at the screen's edge.
#pragma once

// Select File on a deep directory of passes whose long names share a prefix.
void stage_long_names();
// Select File listing UTF-8 names, over a UTF-8 name playing back.
void stage_utf8_names();
// Playback at block 123456 of 123456 and the Logging window at 123456 blocks.
void stage_six_digit_counts();
// The control panel near the screen's bottom-right corner, Select File opened from it.
void stage_panel_near_edge();
