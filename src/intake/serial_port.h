// The modem's serial port: opening it from the settings, and the block line.
#pragma once

bool open_comm_port();
bool block_line_active();
// Ends playback's hold on the input: closes the playback file and reopens the port.
bool resume_live_input();
