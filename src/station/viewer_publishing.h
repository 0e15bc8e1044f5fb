// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's publishing, switched on by section "Publish" of ZANVIK.INI:
// started after the control panel is up, stopped when the program ends.
#pragma once

// True when publishing runs. A setting that cannot be used (a bad address, a
// credentials file others may read) is told in a message box, and the viewer
// runs on without publishing.
bool start_viewer_publishing();
// Gives the broker a moment to take what is queued; the rest stays spooled.
void stop_viewer_publishing();
