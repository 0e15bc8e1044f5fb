// SPDX-License-Identifier: GPL-3.0-or-later
// The samples of a trend as text, the same for the command line and the
// Trend window's "Save as" CSV: "Time (UTC),Station,<name> [unit]", then a
// row per sample; or JSON Lines {"time": ..., "station": ..., "value": ...}.
#pragma once

#include <functional>
#include <string>

#include "archive/trend_query.h"

void write_trend_samples(archive_store& store, const trend_request& request, bool jsonl,
                         const std::function<void(const std::string& line)>& emit);
// A value as the archive keeps it: the shortest text of its single-precision number.
std::string trend_value_text(double value);
