// SPDX-License-Identifier: GPL-3.0-or-later
// The blocks as they arrive in the archive, for the event streams and the
// latest records: one thread polls the archive for rows after the last it
// saw (a cheap read of the newest rows by row number), replays each
// station's record (station_replay.h) and keeps each new block's event,
// ready written, in a ring of the most recent ones. Every client stream
// reads the same ring; one that missed more than the ring holds reads the
// rest from the archive (event_backlog.h).
//
// Everything here is made again from the archive on start, so a second
// server, or this one restarted, gives the same events with the same ids:
// nothing of it is state another replica needs.
//
// A station's link is "online" while its last block is at most
// LINK_TIMEOUT_MS old, "offline" after that; a change is an event too.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive_store.h"
#include "serve/station_replay.h"

inline constexpr std::int64_t LINK_TIMEOUT_MS = 60'000;

struct feed_event {
    std::uint64_t sequence = 0;  // counts every event of this feed
    std::int64_t block = 0;      // the archive row; 0 for a link change
    std::int64_t station = 0;
    // The whole SSE event, blank line included; shared by every client's copy.
    std::shared_ptr<const std::string> text;
};

struct station_state {
    std::string name;
    std::int64_t last_block = 0;
    std::uint64_t last_number = 0;
    std::int64_t last_time_ms = 0;
    std::string link = "unknown";
    std::string latest_json;  // REC of the last block
    station_replay replay;
};

// What the stations endpoint and the latest records read.
struct station_view {
    std::int64_t id = 0;
    std::string name;
    std::int64_t last_block = 0;
    std::int64_t last_time_ms = 0;
    std::string link;
    std::string latest_json;
};

class live_feed {
public:
    static constexpr std::size_t RING_SIZE = 1024;

    live_feed(std::string location, int poll_ms);
    ~live_feed();
    live_feed(const live_feed&) = delete;
    live_feed& operator=(const live_feed&) = delete;

    // Whether the archive was read at the last poll (false: 503).
    bool readable() const { return readable_.load(); }
    // Waits up to `ms` for the first try at reading the archive (a request
    // that comes while the server starts is answered once it is made);
    // whether the archive was read.
    bool wait_ready(int ms);
    std::vector<station_view> stations() const;

    // The events from `sequence` on (at most `limit`), waiting up to
    // `wait_ms` for one when there are none yet. `missed` is set when
    // `sequence` is older than the ring holds.
    std::vector<feed_event> events_from(std::uint64_t sequence, std::size_t limit, int wait_ms,
                                        bool& missed);
    // The sequence of the next event, and the archive row up to which
    // every block is before the ring (or in it).
    struct position {
        std::uint64_t next_sequence = 0;
        std::int64_t ring_floor = 0;  // blocks after this are in the ring or yet to come
        std::int64_t last_block = 0;
    };
    position where() const;
    // Where in the ring a client resumes that has seen every block up to
    // `block`: the first block event after it; 0 when `block` is before the
    // ring (the archive has what comes next).
    std::uint64_t sequence_after(std::int64_t block) const;

    void stop();

private:
    void run();
    bool poll(archive_store& store);
    void prime(archive_store& store);
    void add_event(feed_event&& event);
    void check_links(std::int64_t now_ms);

    std::string location_;
    int poll_ms_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<feed_event> ring_;
    std::uint64_t next_sequence_ = 1;
    std::int64_t ring_floor_ = 0;
    std::int64_t last_block_ = 0;
    std::map<std::int64_t, station_state> stations_;
    bool primed_ = false;
    bool tried_ = false;  // the first read of the archive was tried
    std::atomic<bool> readable_{false};
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

// The SSE text of one block event and of a link change.
std::string block_event_text(const std::string& station, std::int64_t block,
                             const std::string& record);
std::string link_event_text(const std::string& station, const std::string& link);
