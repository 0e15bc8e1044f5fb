// SPDX-License-Identifier: GPL-3.0-or-later
// The two ways zanvik-modem delivers blocks: streamed on a line at the baud
// rate, or written at once as a log file.
#pragma once

#include <csignal>

#include "line.h"
#include "options.h"

// Set by SIGINT and SIGTERM; every wait checks it.
extern volatile std::sig_atomic_t stop_requested;

void install_stop_handlers();

// Streams until the block count is reached or a stop is requested; 0 on a
// clean end, 1 when the line failed.
int stream_blocks(const modem_options& options, output_line& line);

// Writes the blocks as a log file, as the viewer would have logged them.
int write_log(const modem_options& options);
