// The scenes the screenshot tool can stage. A scene starts from the program's
// own start-up (control panel on screen, a fresh settings directory, a serial
// port that cannot open) and then acts as a user would: clicks on the panel,
// blocks arriving. To add a window to the pictures, add a row to the table in
// scenes.cpp with a stage function built from the helpers below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
void route_sample_block(const std::uint8_t* block);
// A housekeeping block with every frame byte of both frames set to a plausible mid-scale
// value, and a text block of eight lines of 64 characters.
std::vector<std::uint8_t> sample_housekeeping_block();
std::vector<std::uint8_t> sample_text_block(char type, const std::string& first_line);
// Moves every open window (as a user dragging it) into columns to the right of
// the control panel, one under another, leaving room for each window's frame.
void tidy_windows();
// Dispatches the model's messages and Qt's events until both are idle.
void settle();
