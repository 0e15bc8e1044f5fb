// SPDX-License-Identifier: GPL-3.0-or-later
// Passes and export: what the archive holds, by station and time.
//
// A pass is a run of one station's blocks with no gap over ten minutes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "archive/archive_store.h"

inline constexpr std::int64_t PASS_GAP_MS = 10 * 60'000;

struct archive_pass {
    std::string station;
    std::int64_t start_ms = 0, end_ms = 0;
    std::uint64_t blocks = 0, failed = 0;
};

// The passes that overlap [from, to), by station name and then time.
void list_passes(archive_store& store, std::int64_t from_ms, std::int64_t to_ms,
                 std::optional<std::int64_t> station,
                 const std::function<void(const archive_pass&)>& take);

// The blocks of [from, to) in time order as logged (the best copy of each
// without a station), each 512 bytes; the count.
std::uint64_t export_blocks(archive_store& store, std::int64_t from_ms, std::int64_t to_ms,
                            std::optional<std::int64_t> station,
                            const std::function<void(const std::vector<std::uint8_t>&)>& take);
