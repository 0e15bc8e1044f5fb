// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

#include "archive/archive_store.h"
#include "archive/archive_trouble.h"
#include "archive/block_clock.h"

namespace {

using namespace std::chrono_literals;

// Short enough that a live block reaches readers of the archive (the web
// dashboard) well within a second of its arrival.
constexpr auto BATCH_TIME = 250ms;
// While failing, the worker waits this long between attempts. New blocks do not shorten the wait;
// only stop() does.
constexpr auto RETRY_TIME = 5s;
// Counted from the first pass that sees the stop request, and tested only between passes, so a
// slow database call can make stop() take longer.
constexpr auto FINAL_DRAIN = 5s;
// Blocks before the first housekeeping block of a run wait for it at most this long.
constexpr std::size_t MAX_UNTIMED = 64;
// How many stored blocks' rows are remembered for marks that may follow.
constexpr std::size_t REMEMBERED_ROWS = 200000;

}  // namespace

// Walks the blocks and their row ids side by side. The map answers lookups, while order keeps the
// sequence of insertion so that the oldest key can be forgotten first.
void archive_writer::remember_rows(const std::vector<archived_block>& blocks,
                                   const add_outcome& outcome,
                                   std::map<best_mark, std::int64_t>& rows,
                                   std::deque<best_mark>& order) {
    for (std::size_t i = 0; i < blocks.size() && i < outcome.ids.size(); ++i) {
        // An id of 0 is not kept as a row, so no mark is ever applied to it. A mark for a source
        // other than the collector finds no row here and goes on waiting.
        if (blocks[i].source != source_kind::collector || outcome.ids[i] == 0) {
            continue;
        }
        best_mark key{static_cast<int>(blocks[i].source), blocks[i].source_name,
                      blocks[i].source_block};
        rows[key] = outcome.ids[i];
        order.push_back(std::move(key));
        if (order.size() > REMEMBERED_ROWS) {
            rows.erase(order.front());
            order.pop_front();
        }
    }
}

// Marks whose block is stored are applied (in the order given); the others
// wait for it.
void archive_writer::apply_marks(archive_store& store,
                                 const std::map<best_mark, std::int64_t>& rows,
                                 std::vector<best_mark>& marks) {
    std::vector<best_mark> waiting;
    for (best_mark& mark : marks) {
        const auto found = rows.find(mark);
        if (found == rows.end()) {
            waiting.push_back(std::move(mark));
        } else {
            store.mark_best(found->second);
        }
    }
    marks = std::move(waiting);
}

archive_writer::archive_writer(std::string location) : location_(std::move(location)) {
    // Both ends are non-blocking: drain_events() can read until nothing is left without hanging,
    // and the worker's write cannot stall on a full pipe.
    if (::pipe(events_) == 0) {
        for (const int fd : events_) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    // Started last, because run() uses the mutex, the queues and the pipe at once.
    worker_ = std::thread([this] { run(); });
}

archive_writer::~archive_writer() {
    // The worker writes to the pipe, so it has to be joined before the descriptors are closed.
    stop();
    for (const int fd : events_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void archive_writer::drain_events() const {
    char bytes[64];
    while (events_[0] >= 0 && ::read(events_[0], bytes, sizeof bytes) > 0) {
    }
}

archive_writer_status archive_writer::stop() {
    // Joining a thread twice is an error, so a second call, such as the destructor's after an
    // explicit stop(), only returns the status. stopped_ is not guarded by the mutex, so calls
    // must not overlap.
    if (!stopped_) {
        {
            // Set under the lock so that the worker cannot test the flag, miss the change and then
            // sleep through the notification.
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
        stopped_ = true;
    }
    return status();
}

void archive_writer::add(archived_block&& block) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The queue never grows past MAX_WAITING: the oldest block gives way to the newest, and
        // add() never waits for the database.
        if (queue_.size() >= MAX_WAITING) {
            queue_.pop_front();
            ++status_.dropped;
        }
        queue_.push_back(std::move(block));
        status_.waiting = queue_.size();
    }
    wake_.notify_one();
}

void archive_writer::mark_best(source_kind source, const std::string& source_name,
                               std::uint64_t source_block) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        marks_.push_back({static_cast<int>(source), source_name, source_block});
    }
    wake_.notify_one();
}

archive_writer_status archive_writer::status() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

// Each pass takes the queued work under the lock, times and stores it with the lock released, then
// publishes the result under the lock again. add() and status() therefore never wait for a
// database call.
void archive_writer::run() {
    std::unique_ptr<archive_store> store;
    // One clock a stream: the collector's blocks come from several stations.
    std::map<std::pair<std::string, std::string>, block_clock> clocks;
    std::vector<archived_block> timed;  // timed, not yet stored (kept across failures)
    std::int64_t last_reception_ms = 0;
    // The rows of the blocks stored lately, for the marks that follow them.
    std::map<best_mark, std::int64_t> rows;
    std::deque<best_mark> row_order;
    std::vector<best_mark> marks;  // not yet applied: their block is not stored yet
    auto stop_by = std::chrono::steady_clock::time_point::max();
    for (;;) {
        std::deque<archived_block> taken;
        bool stopping = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            const bool failing = status_.failing;
            // Idle, the writer sleeps until there is work; a batch then
            // gathers what arrives in its time.
            if (!failing) {
                // Skipped while failing, since a retry must happen even when nothing new arrives.
                wake_.wait(lock, [&] { return stopping_ || !queue_.empty() || !marks_.empty(); });
            }
            // The condition looks only at stopping_, so further blocks do not cut the gathering
            // short. A block that wakes an idle worker is stored about 250 ms later, together with
            // those that came meanwhile.
            wake_.wait_for(lock, failing ? RETRY_TIME : BATCH_TIME, [&] { return stopping_; });
            stopping = stopping_;
            taken.swap(queue_);
            // Appended behind the older waiting marks, because the last mark given for a block
            // must also be applied last.
            marks.insert(marks.end(), marks_.begin(), marks_.end());
            marks_.clear();
            status_.waiting = timed.size() + taken.size();
        }
        for (archived_block& block : taken) {
            // Read before the clock takes the block, as the clock overwrites time_ms with the
            // archive's time.
            last_reception_ms = block.time_ms;
            clocks[{block.station, block.source_name}].add(std::move(block), timed);
        }
        for (auto& [stream, clock] : clocks) {
            // The 65th held block of a stream, or a stop, ends the wait for a housekeeping block.
            // The held blocks are then timed back from the latest reception time.
            if (stopping || clock.held() > MAX_UNTIMED) {
                clock.finish(last_reception_ms, timed);
            }
        }
        if (stopping && stop_by == std::chrono::steady_clock::time_point::max()) {
            stop_by = std::chrono::steady_clock::now() + FINAL_DRAIN;
        }
        bool stored = timed.empty();
        std::string trouble;
        // Marks alone do not open the archive. Without an open store they wait until the next
        // blocks open it.
        if (timed.empty() && store != nullptr) {
            try {
                apply_marks(*store, rows, marks);
            } catch (const sql_error& e) {
                trouble = archive_trouble_message(location_, e);
                stored = false;
                store.reset();
            }
        } else if (!timed.empty()) {
            try {
                if (store == nullptr) {
                    store = archive_store::open(location_, true);
                }
                // The order matters: rows must be remembered before marks are applied, so that a
                // mark finds a block stored in this same batch. If storing throws, timed is left
                // filled and the next pass offers the same blocks again.
                const add_outcome outcome = store->add_blocks(timed);
                remember_rows(timed, outcome, rows, row_order);
                apply_marks(*store, rows, marks);
                stored = true;
            } catch (const sql_error& e) {
                trouble = archive_trouble_message(location_, e);
                store.reset();  // opened afresh next time: the file may be replaced or mended
            }
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (stored) {
                status_.stored += timed.size();
            }
            // Signals only a change between working and failing, so repeated failed attempts write
            // one byte in all. A reader woken by it still sees the new status, because status()
            // needs the lock held here until the fields below are set.
            if (status_.failing != !stored) {
                ++status_.changes;
                const char byte = 1;
                [[maybe_unused]] const ssize_t told = ::write(events_[1], &byte, 1);
            }
            status_.failing = !stored;
            status_.message = trouble;
            // Counts what add() queued during the database call, plus this batch if it is still to
            // be stored.
            status_.waiting = queue_.size() + (stored ? 0 : timed.size());
        }
        if (stored) {
            timed.clear();
        } else if (timed.size() > MAX_WAITING) {
            // Blocks kept across failures have the same limit as the queue: with 20,300 of them,
            // the oldest 300 go and are counted as dropped.
            const std::size_t excess = timed.size() - MAX_WAITING;
            timed.erase(timed.begin(), timed.begin() + static_cast<long>(excess));
            const std::lock_guard<std::mutex> lock(mutex_);
            status_.dropped += excess;
        }
        if (stopping && (stored || std::chrono::steady_clock::now() >= stop_by)) {
            const std::lock_guard<std::mutex> lock(mutex_);
            // A block may have been queued during the pass, so the thread ends only when the queue
            // is seen empty under the lock.
            if (queue_.empty()) {
                return;
            }
        }
    }
}
