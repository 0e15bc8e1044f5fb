// SPDX-License-Identifier: GPL-3.0-or-later
// The network, the archive and the dashboard's server (--publish, --collect,
// --archive, --serve) need libmosquitto, OpenSSL, SQLite and libpq, whose loading alone costs
// several times what decoding a short file does. zanvik-decode itself links none of them, so that
// every other run starts as fast as a small C program: a run that asks for one of them is handed,
// with its command line unchanged, to zanvik-decode-services, the same tool with all of them.
#pragma once

#include "decode_options.h"

// Whether the run publishes, collects, uses the archive or serves the dashboard.
bool needs_decode_services(const decode_options& options);

// True in the program that has the network and the archive itself.
bool decode_services_here();

// Runs zanvik-decode-services with `argv` in place of this process; returns
// (with the reason reported) only when it cannot.
int run_services_program(const char* const* argv);
