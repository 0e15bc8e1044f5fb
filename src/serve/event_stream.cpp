// SPDX-License-Identifier: GPL-3.0-or-later
#include "serve/event_stream.h"

#include "serve/block_rows.h"

#include <algorithm>

namespace {

// Drives one client's stream in two states: sequence_ is 0 while rows come from the archive and
// non-zero while events come from the shared live feed. Each call of next() handles one batch in
// the current state, then sends a keep-alive if nothing was written for long enough. cursor_
// carries the client's place between the states: catch_up() turns it into a ring sequence once the
// ring covers it, and follow() goes back to 0 when the ring has moved past the client.
constexpr auto KEEP_ALIVE = std::chrono::seconds(15);
constexpr int CATCH_UP_ROWS = 64;
constexpr int PASS_ROWS = 20000;
constexpr int WAIT_MS = 1000;

}  // namespace

event_stream::event_stream(live_feed& feed, archive_pool& archive,
                           std::optional<std::int64_t> station, std::optional<std::int64_t> after)
    : feed_(feed), archive_(archive), station_(station) {
    if (after) {
        cursor_ = *after;
    } else {
        // With no block to resume from, the stream starts at the feed's next event. That sequence
        // is at least 1, so next() goes straight to follow(); with `after` given, sequence_ stays
        // 0 and catch_up() runs first.
        const live_feed::position at = feed.where();
        cursor_ = at.last_block;
        sequence_ = at.next_sequence;
    }
    last_write_ = std::chrono::steady_clock::now();
}

bool event_stream::next(const std::function<bool(const std::string&)>& write) {
    if (!started_) {
        started_ = true;
        // The browser waits this long before it reconnects.
        if (!write("retry: 2000\n\n")) {
            return false;
        }
    }
    const bool ok = sequence_ == 0 ? catch_up(write) : follow(write);
    if (!ok) {
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - last_write_ >= KEEP_ALIVE) {
        last_write_ = now;
        return write(": keep-alive\n\n");
    }
    return true;
}

// The rows after the cursor from the archive, until the feed's ring holds
// what comes next.
bool event_stream::catch_up(const std::function<bool(const std::string&)>& write) {
    // Asked on each pass, since the ring may have come to cover the cursor or moved on. Ring
    // events have their text ready, so the replays are no longer needed after the switch.
    if (const std::uint64_t at = feed_.sequence_after(cursor_); at != 0) {
        sequence_ = at;
        replays_.clear();
        return true;
    }
    archive_pool::lease store = archive_.take();
    try {
        // Taken before the rows are read: the feed has already seen the archive up to this row, so
        // a short batch means nothing up to it is left.
        const std::int64_t floor = feed_.where().ring_floor;
        const std::vector<block_row> rows = rows_after(*store, cursor_, CATCH_UP_ROWS, station_);
        // Read up to the ring: what follows is there (or, for a station's
        // stream, no row of it lies between).
        const bool reached =
            rows.size() < static_cast<std::size_t>(CATCH_UP_ROWS) || rows.back().id > floor;
        for (const block_row& row : rows) {
            if (row.id > floor) {
                break;
            }
            auto replay = replays_.find(row.station);
            // A record builds on the earlier blocks of its pass, so a station's first row here
            // replays the pass up to the row before it. Later rows of that station carry on from
            // the same replay.
            if (replay == replays_.end()) {
                replay = replays_.emplace(row.station, station_replay{}).first;
                for (const block_row& earlier :
                     pass_rows_until(*store, row.station, row.id - 1, PASS_ROWS)) {
                    replay->second.route(earlier.bytes.data(), earlier.time_ms);
                }
                for (const auto& [id, name] : station_names(*store)) {
                    names_[id] = name;
                }
            }
            replay->second.route(row.bytes.data(), row.time_ms);
            const std::string& name = names_[row.station];
            const std::string record =
                record_json(name, row.id, row.number, row.time_ms, replay->second);
            if (!write(block_event_text(name, row.id, record))) {
                return false;
            }
            last_write_ = std::chrono::steady_clock::now();
            cursor_ = row.id;
        }
        // A station's last row may lie well below the floor. With floor 500 and last row 120, a
        // cursor left at 120 would get 0 from sequence_after() on each pass; raised to 500, it
        // gets a place in the ring.
        if (reached) {
            cursor_ = std::max(cursor_, floor);
        }
    } catch (const sql_error&) {
        store.failed();
        return false;
    }
    return true;
}

bool event_stream::follow(const std::function<bool(const std::string&)>& write) {
    bool missed = false;
    // The wait is bounded so that next() gets back to its keep-alive check on a quiet feed; a
    // timeout gives an empty list and leaves sequence_ as it was.
    const std::vector<feed_event> events = feed_.events_from(sequence_, 64, WAIT_MS, missed);
    if (missed) {
        sequence_ = 0;  // fallen behind the ring: the archive has the rest
        return true;
    }
    for (const feed_event& event : events) {
        // Moved on before the station filter, so that other stations' events are not fetched
        // again.
        sequence_ = event.sequence + 1;
        if (station_ && event.station != *station_) {
            continue;
        }
        if (!write(*event.text)) {
            return false;
        }
        last_write_ = std::chrono::steady_clock::now();
        // A link change has block 0; storing that would send the cursor back to the archive's
        // start.
        if (event.block != 0) {
            cursor_ = event.block;
        }
    }
    return true;
}
