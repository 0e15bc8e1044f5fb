// Merging the blocks of several stations into one log.
//
// Every station hears the blocks in the spacecraft's order, so a block has
// a place: counted from the last good housekeeping block before it (one of a
// kind: it carries the spacecraft's time), the same number of blocks after
// the copy of that anchor at another station. A good block (its
// CRC checked) is the same 512 bytes at every station, and a duplicate when
// another station already has those bytes at that place; a spacecraft
// repeats some blocks (a bulletin goes out again and again), so equal bytes
// elsewhere in the stream are a new transmission. Without an anchor (the
// first blocks where two passes begin to overlap) a good housekeeping block
// is a duplicate when another station has its bytes; a text block there is
// kept, so nothing is lost. A failed
// block differs from its good copy in the damaged bytes: it waits (at most
// `hold`) until the other stations have come to its place, and is kept only
// when none of them has a good copy there (or a failed copy already kept). A message a station's
// link sent again after reconnecting (same station, block number and time) is a duplicate and takes
// no place in the stream.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

using merge_clock = std::chrono::steady_clock;

struct merge_decision {
    std::string station;
    std::string bytes;             // the 512 bytes as logged
    std::string properties_block;  // the station's block number, as it sent it
    std::string properties_time;
    bool good = false;
    bool kept = false;  // false: a duplicate
};

struct merge_settings {
    std::chrono::seconds memory{300};  // how long a block is remembered
    std::chrono::seconds hold{30};     // the longest a failed block waits for a good copy
    std::size_t max_remembered = 400000;
};

class block_merger {
public:
    block_merger() = default;
    explicit block_merger(merge_settings settings) : settings_(settings) {}

    // Takes one block (512 bytes) heard by `station`; decisions due now are
    // appended to `out`, in the order they were made.
    void add(const std::string& station, const std::string& bytes, const std::string& number,
             const std::string& time, merge_clock::time_point now,
             std::vector<merge_decision>& out);
    // Decides failed blocks that have waited long enough.
    void tick(merge_clock::time_point now, std::vector<merge_decision>& out);
    // Decides everything still waiting (the collector is stopping).
    void finish(std::vector<merge_decision>& out);
    std::size_t waiting() const { return pending_.size(); }

private:
    enum class outcome { pending, kept, duplicate };
    struct entry {
        std::string station;
        std::uint64_t position = 0;  // in its station's stream
        std::string bytes;
        bool good = false;
        outcome result = outcome::pending;
        std::string number;
        std::string time;
        merge_clock::time_point arrival;
        std::string sending;  // station, number and time: the same for a message sent again
    };
    struct station_stream {
        std::uint64_t next_position = 0;
        std::deque<std::uint64_t> ids;  // by position, the oldest forgotten
    };
    enum class match { none, no_anchor, good_copy, kept_copy, unknown };

    entry* find(std::uint64_t id);
    const entry* at_position(const std::string& station, std::uint64_t position);
    bool one_of_a_kind(const std::string& bytes);
    bool heard_elsewhere(const std::string& bytes, const std::string& station);
    const entry* anchor_of(const entry& block);
    match aligned_copy(const entry& block);
    void decide(std::uint64_t id, outcome result, std::vector<merge_decision>& out);
    void settle_pending(merge_clock::time_point now, bool final, std::vector<merge_decision>& out);
    void forget_old(merge_clock::time_point now);

    merge_settings settings_;
    std::deque<entry> entries_;
    std::uint64_t first_id_ = 0;
    std::unordered_map<std::string, station_stream> streams_;
    std::unordered_map<std::string, std::vector<std::uint64_t>> good_ids_;  // by bytes
    std::unordered_map<std::string, int> sendings_;  // the messages taken, by `sending`
    std::vector<std::uint64_t> pending_;             // failed blocks not yet decided, oldest first
};
