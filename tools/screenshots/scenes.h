// SPDX-License-Identifier: GPL-3.0-or-later
// The scenes the screenshot tool can stage. A scene starts from the program's
// own start-up (control panel on screen, a fresh settings directory, a serial
// port that cannot open) and then acts as a user would: clicks on the panel and
// its windows, files dropped, menu choices, blocks arriving, modal dialogs
// answered. To add a window to the pictures, add a row to the table in
// scenes.cpp with a stage function built from the helpers below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"
#include "sim/sim_block.h"

// Room kept above each window for the frame a window manager draws.
constexpr int frame_title_height = 22;
constexpr int frame_gap = 8;

struct scene {
    const char* name;  // also the file name of its pictures
    const char* description;
    void (*stage)();
};

const std::vector<scene>& all_scenes();

// Helpers for stage functions.
void click_panel(int id);  // a click on one of the control panel's controls
// Routes a block as if it had arrived: byte 0 is the type letter.
void route_sample_block(const sim_block& block);
// Moves every open window (as a user dragging it) into columns to the right of
// the control panel, one under another, leaving room for each window's frame.
// Windows disabled by a running modal dialog stay where they are.
void tidy_windows();
// Dispatches the model's messages and Qt's events until both are idle.
void settle();
// Runs `script` on the next modal dialog built from `dialog_number` once it
// shows, from inside its loop; the script answers it as a user would.
void answer_modal(int dialog_number, std::function<void(hwnd)> script);
// Writes the scene's pictures now (main.cpp); a scene that shows a modal
// dialog calls it from the dialog's script. Otherwise they are written once the
// scene is staged.
void take_pictures();
// A scratch directory of the run, removed at its end.
const std::string& scene_directory();
