// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode --archive: back-filling log files into the archive, and the
// archive's queries (--trend, --passes, --export).
#pragma once

#include <cstdio>
#include <string>

#include "decode_options.h"

int decode_archive(const decode_options& options, std::FILE* out, std::FILE* err);

// The archive the options name: --archive DB, else the default file.
std::string archive_location_of(const decode_options& options);
// The station the blocks were received at: --station, else the host name.
std::string archive_station_of(const decode_options& options);

// decode_archive_query.cpp
int archive_query(const decode_options& options, std::FILE* out, std::FILE* err);
