// SPDX-License-Identifier: GPL-3.0-or-later
// Call-back from intake up to recording: resuming live input ends playback's
// hold on the input by closing the playback file. Installed in `callbacks` (app_callbacks.h);
// defined in recording/playback.cpp.
#pragma once

// Closes the playback file if one is open.
void close_playback_file();
