// SPDX-License-Identifier: GPL-3.0-or-later
// One client's event stream: the blocks it missed first (after the block
// it names by Last-Event-ID or ?after=N), read from the archive in row
// order, then the live feed's events as they come, a keep-alive comment
// every 15 s. A client that falls behind by more than the feed's ring
// reads the rest from the archive again, so it never skips a block.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "serve/archive_pool.h"
#include "serve/live_feed.h"

class event_stream {
public:
    // `after`: the last block the client has (nothing: from now on).
    event_stream(live_feed& feed, archive_pool& archive, std::optional<std::int64_t> station,
                 std::optional<std::int64_t> after);

    // Writes what is due within about a second through `write`; false when
    // a write failed (the client left) or the archive failed mid-catch-up.
    bool next(const std::function<bool(const std::string&)>& write);

private:
    bool catch_up(const std::function<bool(const std::string&)>& write);
    bool follow(const std::function<bool(const std::string&)>& write);

    live_feed& feed_;
    archive_pool& archive_;
    std::optional<std::int64_t> station_;
    std::int64_t cursor_ = 0;                         // the last block sent
    std::uint64_t sequence_ = 0;                      // the next feed event; 0 while catching up
    std::map<std::int64_t, station_replay> replays_;  // catch-up records, by station
    std::map<std::int64_t, std::string> names_;
    std::chrono::steady_clock::time_point last_write_;
    bool started_ = false;
};
