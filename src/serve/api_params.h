// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the API's parameters; each failure is an api_failure of
// status 400 with a message that names the parameter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "serve/api_reply.h"

// Times: ISO 8601 UTC ("2026-12-25T10:00:00Z", "2026-12-25") or integer
// Unix seconds, from 1970 to 9999.
std::optional<std::int64_t> time_param(const api_params& params, const std::string& name);
// An integer in [low, high], or `fallback` when absent.
std::int64_t int_param(const api_params& params, const std::string& name, std::int64_t low,
                       std::int64_t high, std::int64_t fallback);
// A station name: up to 64 printable characters.
std::optional<std::string> station_param(const api_params& params);
// A text of at most `longest` printable characters, or nothing when absent.
std::optional<std::string> text_param(const api_params& params, const std::string& name,
                                      std::size_t longest);
