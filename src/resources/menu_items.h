// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces the menu templates are written in: a command, a separator
// line and a popup of items.
#pragma once

#include <vector>

#include "platform/window.h"

menu_item menu_command(int id, const char* text, bool checked = false);
menu_item menu_separator();
menu_item menu_popup(const char* text, std::vector<menu_item> items);
