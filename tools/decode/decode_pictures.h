// SPDX-License-Identifier: GPL-3.0-or-later
// --png paints the graph with the desktop's own paint code, which needs Qt.
// zanvik-decode itself links no Qt, so that a headless station loads no GUI
// stack: a run that asks for a picture is handed, with its command line
// unchanged, to zanvik-decode-pictures, the same tool built with Qt.
#pragma once

#include "headless/headless_host.h"

// True in the program that can paint pictures itself.
bool decode_pictures_here();

// Runs zanvik-decode-pictures with `argv` in place of this process; returns
// (with the reason reported) only when it cannot.
int run_picture_program(const char* const* argv);

// Lets the host write pictures of windows; where they cannot be painted,
// each asked for fails with the reason.
void install_picture_writer(headless_host& host);
