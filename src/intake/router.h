// SPDX-License-Identifier: GPL-3.0-or-later
// The one road from a completed block to the displays.
#pragma once

#include <string_view>

// Routes the block in intake.rx_block: shows "OK" or "Fail", clears the flag,
// feeds the message window and, for Q blocks, the housekeeping decode pass.
void route_block();
// The control panel's "Block" field and the decoded record's type: the type
// of the block under way, as reception or playback names it.
void show_block_type_text(std::string_view text);
