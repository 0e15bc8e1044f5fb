// SPDX-License-Identifier: GPL-3.0-or-later
// What the collector has heard: each station's stream as it arrived, every
// copy once. A station numbers its blocks; a message it sends again (after a
// reconnection, or a pass published twice) has a number already held with
// the same bytes, and adds nothing. Different bytes under a number already
// held mean the station counts afresh (a restarted program): they begin a
// new stream of that station. A number beyond the next one expected means
// the messages between never arrived; the store says so, once, for the
// collector to report.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "collect_merge.h"

using collect_clock = std::chrono::steady_clock;

struct stored_block : block_copy {
    std::string station;
    std::uint64_t number = 0;
    std::string time;  // the station's UTC of reception, as it sent it
    collect_clock::time_point arrival{};
};

// Blocks numbered `first` to `last` of `station` did not arrive.
struct missing_range {
    std::string station;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

class collect_store {
public:
    struct heard {
        std::string station;
        std::optional<std::uint64_t> number;  // none: after the station's last
        std::string time;
        std::string bytes;
    };

    // The stored copy, or null when the station sent it before.
    const stored_block* add(const heard& block, collect_clock::time_point now,
                            std::optional<missing_range>& missing);
    std::vector<station_stream> streams() const;
    std::size_t size() const { return blocks_.size(); }
    // Drops these copies: they lie in the part of the log that no longer changes.
    void forget(const std::vector<const block_copy*>& copies);

private:
    struct stream {
        std::string station;
        std::map<std::uint64_t, stored_block*> by_number;
        std::uint64_t next = 0;  // the number expected next
        bool started = false;
    };
    stream& current_stream(const std::string& station);

    std::map<std::uint64_t, stored_block> blocks_;  // by id; the nodes stay put
    std::vector<stream> streams_;
    std::map<std::string, std::size_t> current_;  // a station's stream now being filled
    std::uint64_t next_id_ = 0;
};
