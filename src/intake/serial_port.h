// The modem's serial port: opening it from the settings, and the block line.
#pragma once

// Opens the port from the settings; a failure shows its message box.
bool open_comm_port();
// The same without a message: false leaves the port closed.
bool reopen_comm_port_quietly();
bool block_line_active();
// Ends playback's hold on the input: closes the playback file and reopens the port.
bool resume_live_input();
