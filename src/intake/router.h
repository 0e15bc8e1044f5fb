// The one road from a completed block to the displays.
#pragma once

// Routes the block in intake.rx_block: shows "OK" or "Fail", clears the flag,
// feeds the message window and, for Q blocks, the housekeeping decode pass.
void route_block();
