// SPDX-License-Identifier: GPL-3.0-or-later
// --serve: the web dashboard's server (src/serve) on the run's archive,
// beside the run's live input (--live) or collector (--collect), which store
// every block in the archive as it comes; with neither it serves until
// SIGINT or SIGTERM, its live blocks those that others store.
#pragma once

#include <cstdio>

#include "decode_options.h"

int decode_serve(const decode_options& options, std::FILE* out, std::FILE* err);
