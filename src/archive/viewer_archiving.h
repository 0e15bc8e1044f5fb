// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's archiving: every block routed while live goes to the
// archive named by section "Archive" of ZANVIK.INI (Path=, the default file
// without it), unless Enabled=0 or the Options window's "Archive" box is
// cleared. Blocks played back are in their logs already and are not
// archived again; a log is back-filled with zanvik-decode --archive.
//
// The block is routed and logged first; the archive's writer thread does
// the rest. A trouble with the archive is told once in a message box (from
// the loop, never from inside reception), and reception and logging go on.
#pragma once

// Starts archiving when the settings ask for it. The Options window's box
// switches it from then on.
void start_viewer_archiving();
// Stores what waits (a few seconds at most) and stops.
void stop_viewer_archiving();
