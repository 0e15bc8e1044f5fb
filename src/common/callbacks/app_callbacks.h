// SPDX-License-Identifier: GPL-3.0-or-later
// The three calls that run against the layers, as pointers the top of the
// application installs (install_app_callbacks, shell/app_state.h), so that
// every layer links with the layers below it alone. Each points at a function
// declared in one header of this folder and defined in the higher layer;
// until installed, each does nothing.
#pragma once

struct app_callbacks {
    // Reception (intake) hands each completed live block to input logging
    // (recording, log_block) before routing it.
    void (*log_block)() = [] {};
    // resume_live_input (intake) ends playback's hold on the input
    // (recording, close_playback_file).
    void (*close_playback_file)() = [] {};
    // The Playback window's "Graph" button (recording) opens the graph window
    // (graph, open_graph_window).
    void (*open_graph_window)() = [] {};
};
// Written by install_app_callbacks only.
extern app_callbacks callbacks;
