// The settings file ZANVIK.INI: the window positions and the modem type,
// loaded at start and saved at exit.
#pragma once

#include "common/positions.h"
#include "common/settings_file.h"

void load_settings();
void save_settings();
