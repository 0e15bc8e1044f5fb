// The first layout of scripts/demo: every window that remembers its place
// opened once and set beside the control panel, in columns that fit a
// screen of the given size, none covering another (room is left for the
// frames a window manager draws), printed as the settings' "Windows" section.
#pragma once

bool print_demo_layout(int screen_width, int screen_height);
