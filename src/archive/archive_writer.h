// SPDX-License-Identifier: GPL-3.0-or-later
// Archiving while blocks arrive, off the thread that receives them.
//
// add() only queues the block (the caller has routed and logged it first;
// the log stays the record of truth). A worker thread of its own times the
// blocks (block_clock.h) and stores them in one transaction every quarter second,
// so a kill or power loss costs at most the last quarter second. When the archive cannot
// be written (a full disk, a lock, a read-only or damaged file, a server
// gone, a newer schema) the worker says so once, keeps the blocks queued
// (up to MAX_WAITING, the oldest dropped and counted beyond that), tries
// again every few seconds and carries on where it stopped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "archive/archived_block.h"

class archive_store;
struct add_outcome;

struct archive_writer_status {
    bool failing = false;
    std::string message;        // the trouble while failing, else ""
    std::uint64_t stored = 0;   // blocks added to the archive so far
    std::uint64_t waiting = 0;  // queued, not yet stored
    std::uint64_t dropped = 0;  // lost from a full queue while failing
    std::uint64_t changes = 0;  // counts each change of `failing`
};

class archive_writer {
public:
    static constexpr std::size_t MAX_WAITING = 20000;

    explicit archive_writer(std::string location);
    ~archive_writer();  // stop()s
    // Stores what it can within a few seconds and ends the thread; the
    // last status (waiting and dropped: blocks not archived).
    archive_writer_status stop();
    archive_writer(const archive_writer&) = delete;
    archive_writer& operator=(const archive_writer&) = delete;

    // Queues one block, each station's and source's blocks in the order
    // they came; its time_ms is its reception time (the archive's time is
    // derived from the stream, block_clock.h).
    void add(archived_block&& block);
    // The collector's: the block it queued as `source_block` of this source
    // has become the best copy of its block (a better copy replaced the one
    // marked before, or this one replaced it); marked once it is stored.
    void mark_best(source_kind source, const std::string& source_name, std::uint64_t source_block);
    archive_writer_status status() const;
    const std::string& location() const { return location_; }
    // Readable when the status has changed (failing, or working again), for
    // a loop to watch; read it empty before asking status().
    int event_descriptor() const { return events_[0]; }
    void drain_events() const;

private:
    // A stored block by its source and number there.
    struct best_mark {
        int source = 0;
        std::string source_name;
        std::uint64_t source_block = 0;
        auto operator<=>(const best_mark&) const = default;
    };
    void run();
    static void remember_rows(const std::vector<archived_block>& blocks, const add_outcome& outcome,
                              std::map<best_mark, std::int64_t>& rows,
                              std::deque<best_mark>& order);
    static void apply_marks(archive_store& store, const std::map<best_mark, std::int64_t>& rows,
                            std::vector<best_mark>& marks);

    std::string location_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<archived_block> queue_;
    std::deque<best_mark> marks_;
    archive_writer_status status_;
    bool stopping_ = false;
    bool stopped_ = false;
    int events_[2] = {-1, -1};
    std::thread worker_;
};
