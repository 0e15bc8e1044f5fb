// SPDX-License-Identifier: GPL-3.0-or-later
// The API's answers from the archive: the layout of the windows, the
// channels, a trend, the passes and the downloads of blocks. Each is a
// function of a store and the request's parameters; a bad parameter is an
// api_failure (400), a name the archive lacks one of 404, and sql_error
// passes up (503).
#pragma once

#include "archive/archive_store.h"
#include "serve/api_reply.h"

// The limits of one request.
inline constexpr int MAX_TREND_COLUMNS = 4096;
inline constexpr std::int64_t MAX_TREND_SPAN_MS = 10LL * 366 * 86'400'000;  // ten years
inline constexpr std::int64_t MAX_LIST_SPAN_MS = 366LL * 86'400'000;        // a year of passes
inline constexpr std::int64_t MAX_EXPORT_SPAN_MS = 7LL * 86'400'000;        // a week of blocks
inline constexpr std::int64_t MAX_PASS_SPAN_MS = 2LL * 86'400'000;          // the longest pass

// Needs no archive.
api_reply layout_reply();
api_reply channels_reply();

api_reply trend_reply(archive_store& store, const api_params& params);
api_reply passes_reply(archive_store& store, const api_params& params);
// `id` is "station-startseconds"; `csv` for zanvik-decode's CSV of the blocks.
api_reply pass_reply(archive_store& store, const std::string& id, bool csv);
api_reply blocks_reply(archive_store& store, const api_params& params);
