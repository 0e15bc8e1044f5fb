// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of the whole program (common/settings_schema.h): the window
// positions and the modem type loaded at start, the positions saved at exit.
#pragma once

#include "common/positions.h"
#include "common/settings_file.h"

void load_settings();
// Writes every position; a failure is told to the user once.
void save_settings();
