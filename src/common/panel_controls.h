// The control panel's controls that other windows write or mark: the block,
// byte count and CRC fields that intake fills, and the boxes that each window
// ticks while it exists.
#pragma once

#include "resources/panel_ids.h"

// Marks (1) or clears (0) one of the panel's boxes, when the panel exists.
void set_panel_check(int id, int state);
