// SPDX-License-Identifier: GPL-3.0-or-later
// The server's reading of the archive's block rows, by row number: the
// rows after a number (the live feed and a reconnecting client's catch-up),
// a station's rows back to the start of its pass (the replay of its
// record), and each station's last row. Rows are numbered as they were
// stored, so "after N" is what a client that saw N has not seen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_store.h"
#include "common/block.h"

struct block_row {
    std::int64_t id = 0;
    std::int64_t station = 0;
    std::int64_t time_ms = 0;
    std::uint64_t number = 0;  // source_block: its number in its log, or its arrival count
    std::array<std::uint8_t, DATA_BLOCK_SIZE> bytes{};
};

// The rows after `after`, in row order, at most `limit`; of one station
// when given.
std::vector<block_row> rows_after(archive_store& store, std::int64_t after, int limit,
                                  std::optional<std::int64_t> station = std::nullopt);
// The station's rows from the start of the pass that holds row `last` up
// to it (at most `limit`, the latest kept), in row order.
std::vector<block_row> pass_rows_until(archive_store& store, std::int64_t station,
                                       std::int64_t last, int limit);
// The station names by row.
std::vector<std::pair<std::int64_t, std::string>> station_names(archive_store& store);
// Each station's last row number.
std::vector<std::pair<std::int64_t, std::int64_t>> last_rows(archive_store& store);
std::int64_t last_row(archive_store& store);
