// SPDX-License-Identifier: GPL-3.0-or-later
// Times on the archive's command line and in its output: ISO 8601 in UTC
// ("2026-03-01", "2026-03-01T12:30", "2026-03-01T12:30:05Z") or a span
// back from now ("-30d", "-12h", "-90m", "-45s", "-2w"), and "now".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::optional<std::int64_t> parse_archive_time(std::string_view text, std::int64_t now_ms);
// "2026-03-01T12:30:05.550Z" (the milliseconds only when not zero).
std::string format_archive_time(std::int64_t time_ms);
std::int64_t archive_now_ms();
