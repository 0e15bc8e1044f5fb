// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode --collect URL --log MERGED.DAT: the blocks that every station
// publishes under <prefix>/<station>/raw, merged into one log file.
#pragma once

#include <cstdio>

#include "decode_options.h"

int decode_collect(const decode_options& options, std::FILE* out, std::FILE* err);
