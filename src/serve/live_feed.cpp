// SPDX-License-Identifier: GPL-3.0-or-later
#include "serve/live_feed.h"

#include <algorithm>
#include <chrono>

#include "archive/archive_time.h"
#include "records/record_text.h"
#include "serve/block_rows.h"

namespace {

// The most of a pass replayed to make a record, and of new rows read at once.
constexpr int PASS_ROWS = 20000;
// A poll that fills this limit is taken to mean more rows are waiting, and run() then polls again
// without a pause.
constexpr int POLL_ROWS = 500;
constexpr auto RETRY_TIME = std::chrono::seconds(1);

// The limit itself still counts as online: an age of 60000 ms is online, 60001 is offline. A block
// stamped ahead of the clock has a negative age and is online too.
std::string link_of(std::int64_t last_time_ms, std::int64_t now_ms) {
    return now_ms - last_time_ms <= LINK_TIMEOUT_MS ? "online" : "offline";
}

}  // namespace

// The id joins station and row, so block 42 of station A gives "id: A:42", which a browser sends
// back as Last-Event-ID when it reconnects. The record goes in as it is, on one data line, so it
// must hold no raw line break.
std::string block_event_text(const std::string& station, std::int64_t block,
                             const std::string& record) {
    std::string text = "event: block\nid: ";
    text += station;
    text += ':';
    text += std::to_string(block);
    text += "\ndata: ";
    text += record;
    text += "\n\n";
    return text;
}

// Carries no id line, so a browser's Last-Event-ID stays at the last block event: a link change
// has no archive row to resume from.
std::string link_event_text(const std::string& station, const std::string& link) {
    std::string text = "event: link\ndata: {\"station\":";
    append_json_utf8_string(text, station);
    text += ",\"link\":";
    append_json_utf8_string(text, link);
    text += "}\n\n";
    return text;
}

// The thread starts inside the initializer list. worker_ is declared last in the class so that the
// mutex, the ring and the flags exist before run() touches them.
live_feed::live_feed(std::string location, int poll_ms)
    : location_(std::move(location)), poll_ms_(poll_ms), worker_([this] { run(); }) {}

live_feed::~live_feed() {
    stop();
}

// The notify ends the worker's pause and also wakes clients waiting in events_from() and
// wait_ready(). A poll already under way is finished before the join returns.
void live_feed::stop() {
    stopping_ = true;
    arrived_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

// A failed first try ends the wait as well, so an unreadable archive gives false early instead of
// using up the whole time.
bool live_feed::wait_ready(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait_for(lock, std::chrono::milliseconds(ms),
                      [&] { return tried_ || stopping_.load(); });
    return readable_;
}

// The store is opened, used and dropped on this thread alone. After an sql_error the next round
// opens a new one, while primed_, the ring and last_block_ are kept, so polling resumes where it
// stopped and sequences stay continuous.
void live_feed::run() {
    std::unique_ptr<archive_store> store;
    while (!stopping_) {
        bool more = false;
        try {
            if (store == nullptr) {
                store = archive_store::open(location_, false);
            }
            if (!primed_) {
                prime(*store);
            }
            more = poll(*store);
            readable_ = true;
        } catch (const sql_error&) {
            store.reset();
            readable_ = false;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        // Set after readable_, so that a waiter woken here sees the outcome of the first try.
        if (!tried_) {
            tried_ = true;
            arrived_.notify_all();
        }
        const auto pause = readable_ ? std::chrono::milliseconds(more ? 0 : poll_ms_)
                                     : std::chrono::milliseconds(RETRY_TIME);
        arrived_.wait_for(lock, pause, [&] { return stopping_.load(); });
    }
}

// Each station's record from the start of its last pass, and the ring
// starting after the archive's last row.
void live_feed::prime(archive_store& store) {
    // Filled without the lock and moved in at the end, so clients never see a half-built map. If a
    // read throws, nothing has been stored and the next round primes again.
    std::map<std::int64_t, station_state> stations;
    for (const auto& [id, name] : station_names(store)) {
        stations[id].name = name;
    }
    const std::int64_t now_ms = archive_now_ms();
    std::int64_t last = 0;
    for (const auto& [station, row_id] : last_rows(store)) {
        station_state& state = stations[station];
        for (const block_row& row : pass_rows_until(store, station, row_id, PASS_ROWS)) {
            state.replay.route(row.bytes.data(), row.time_ms);
            state.last_block = row.id;
            state.last_number = row.number;
            state.last_time_ms = row.time_ms;
        }
        // Made once, after the whole pass is replayed, since only the last block's record is kept.
        state.latest_json = record_json(state.name, state.last_block, state.last_number,
                                        state.last_time_ms, state.replay);
        state.link = link_of(state.last_time_ms, now_ms);
        last = std::max(last, row_id);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    stations_ = std::move(stations);
    // The ring is still empty here: a client that has this row starts at the next event, and one
    // further back is sent to the archive.
    ring_floor_ = last;
    last_block_ = last;
    primed_ = true;
    arrived_.notify_all();
}

bool live_feed::poll(archive_store& store) {
    // last_block_ is read without the lock because only the worker thread writes it.
    const std::vector<block_row> rows = rows_after(store, last_block_, POLL_ROWS);
    for (const block_row& row : rows) {
        // An unknown station has the names read again. The lookup needs no lock, as only this
        // thread changes the map; writing does, because clients read it. The query itself runs
        // outside the lock.
        if (stations_.find(row.station) == stations_.end()) {
            for (const auto& [id, name] : station_names(store)) {
                std::lock_guard<std::mutex> lock(mutex_);
                stations_[id].name = name;
            }
        }
        // Locked row by row, so clients get in between rows, yet a station's state, last_block_
        // and the ring event change together. If a later row's name query throws, the next poll
        // resumes after the last row added, without repeating any.
        std::lock_guard<std::mutex> lock(mutex_);
        station_state& state = stations_[row.station];
        state.replay.route(row.bytes.data(), row.time_ms);
        state.last_block = row.id;
        state.last_number = row.number;
        state.last_time_ms = row.time_ms;
        state.latest_json = record_json(state.name, row.id, row.number, row.time_ms, state.replay);
        last_block_ = row.id;
        feed_event event;
        event.block = row.id;
        event.station = row.station;
        event.text = std::make_shared<const std::string>(
            block_event_text(state.name, row.id, state.latest_json));
        add_event(std::move(event));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked on each poll, even one without rows, since a station goes offline by sending
    // nothing.
    check_links(archive_now_ms());
    if (!rows.empty()) {
        arrived_.notify_all();
    }
    return rows.size() == static_cast<std::size_t>(POLL_ROWS);
}

// Needs mutex_ held. Stations without a block have no time to judge and are passed over; a
// station's first block moves its link away from "unknown" and so makes an event.
void live_feed::check_links(std::int64_t now_ms) {
    for (auto& [id, state] : stations_) {
        if (state.last_block == 0) {
            continue;
        }
        const std::string link = link_of(state.last_time_ms, now_ms);
        if (link != state.link) {
            state.link = link;
            feed_event event;
            event.station = id;
            event.text = std::make_shared<const std::string>(link_event_text(state.name, link));
            add_event(std::move(event));
            arrived_.notify_all();
        }
    }
}

// Needs mutex_ held. Numbering and appending together keep the ring's sequences free of gaps,
// which events_from() relies on to index it.
void live_feed::add_event(feed_event&& event) {
    event.sequence = next_sequence_++;
    ring_.push_back(std::move(event));
    while (ring_.size() > RING_SIZE) {
        // Only a dropped block raises the floor. Once block 700 has left the ring, a client at 699
        // gets 0 from sequence_after() and reads the archive, while one at 700 can still use the
        // ring.
        if (ring_.front().block != 0) {
            ring_floor_ = ring_.front().block;
        }
        ring_.pop_front();
    }
}

std::vector<station_view> live_feed::stations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<station_view> out;
    for (const auto& [id, state] : stations_) {
        out.push_back({id, state.name, state.last_block, state.last_time_ms,
                       state.last_block == 0 ? "unknown" : state.link, state.latest_json});
    }
    // The map runs by station id; callers get the list by name.
    std::sort(out.begin(), out.end(),
              [](const station_view& a, const station_view& b) { return a.name < b.name; });
    return out;
}

std::vector<feed_event> live_feed::events_from(std::uint64_t sequence, std::size_t limit,
                                               int wait_ms, bool& missed) {
    std::unique_lock<std::mutex> lock(mutex_);
    missed = false;
    arrived_.wait_for(lock, std::chrono::milliseconds(wait_ms),
                      [&] { return next_sequence_ > sequence || stopping_.load(); });
    std::vector<feed_event> out;
    // Reached with nothing new after a timeout or a stop; `missed` stays false, so the caller just
    // asks again from the same sequence.
    if (ring_.empty() || next_sequence_ <= sequence) {
        return out;
    }
    if (sequence < ring_.front().sequence) {
        missed = true;
        return out;
    }
    // With no gaps in the ring, the difference is the index: a front of 101 and a request for 105
    // start at index 4. The copies share their text, which keeps the time under the lock short.
    for (auto at = ring_.begin() + static_cast<std::ptrdiff_t>(sequence - ring_.front().sequence);
         at != ring_.end() && out.size() < limit; ++at) {
        out.push_back(*at);
    }
    return out;
}

live_feed::position live_feed::where() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {next_sequence_, ring_floor_, last_block_};
}

std::uint64_t live_feed::sequence_after(std::int64_t block) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (block < ring_floor_) {
        return 0;
    }
    std::uint64_t at = ring_.empty() ? next_sequence_ : ring_.front().sequence;
    // Resumes right after the last block event already seen, so link changes behind it are still
    // sent. With sequence 10 for block 50, 11 for a link change and 12 for block 51, a client at
    // block 50 gets 11.
    for (const feed_event& event : ring_) {
        if (event.block != 0 && event.block <= block) {
            at = event.sequence + 1;
        }
    }
    return at;
}
