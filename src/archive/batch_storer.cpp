// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/batch_storer.h"

#include <chrono>

#include "archive/archive_store.h"

namespace {

// A transaction holds the batches that follow one another while storing
// keeps up, up to these many blocks or this long: a few commits a
// back-fill, each writing the pages its batches touched (the summary's
// and the indexes' last pages, again and again) once.
constexpr std::size_t TRANSACTION_BLOCKS = 16384;
// Tested only after a batch has been added, so a transaction can outlast this by the time one
// batch takes.
constexpr auto TRANSACTION_TIME = std::chrono::seconds(1);

}  // namespace

batch_storer::batch_storer(archive_store& store) : store_(store) {
    worker_ = std::thread([this] { run(); });
}

batch_storer::~batch_storer() {
    {
        // Only the flag is set here. run() looks for a waiting batch before it obeys the flag, so
        // join() returns after that batch is handled.
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void batch_storer::prepare(archived_block& block) const {
    // Takes no lock and can run while the worker is storing, so archive_store::prepare must not
    // depend on anything the worker changes.
    store_.prepare(block);
}

void batch_storer::rethrow_failure() {
    // failure_ stays set once a batch has failed, so every later submit() or drain() throws it
    // again.
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

void batch_storer::submit(std::vector<archived_block>& blocks) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A failure must end the wait too: the worker takes no more batches then, and has_waiting_
    // could stay true for ever.
    changed_.wait(lock, [&] { return !has_waiting_ || failure_; });
    rethrow_failure();
    // Swapping hands over the blocks without copying and gives the caller an emptied vector whose
    // capacity can be reused. If the failure was thrown above, the caller's blocks are untouched.
    waiting_.swap(blocks);
    blocks.clear();
    has_waiting_ = true;
    lock.unlock();
    changed_.notify_all();
}

void batch_storer::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Both flags are needed, because has_waiting_ is already false while the batch taken from it
    // is being written.
    changed_.wait(lock, [&] { return (!has_waiting_ && !storing_) || failure_; });
    rethrow_failure();
}

void batch_storer::spare(std::vector<archived_block>& into) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // An empty vector is simply swapped; otherwise the blocks are moved behind those already
    // there. They still hold their old contents, so the caller has to overwrite them.
    if (into.empty()) {
        into.swap(stored_);
        return;
    }
    for (archived_block& block : stored_) {
        into.push_back(std::move(block));
    }
    stored_.clear();
}

std::uint64_t batch_storer::added() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return added_;
}

std::uint64_t batch_storer::duplicates() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return duplicates_;
}

void batch_storer::run() {
    std::vector<archived_block> batch;
    // Blocks added since the last commit; 0 means the next batch starts a new transaction and its
    // clock.
    std::size_t in_transaction = 0;
    std::chrono::steady_clock::time_point began;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return has_waiting_ || stopping_; });
            // A stop with a batch still waiting goes on to store it. After a failure the thread
            // ends and leaves the batch alone.
            if (!has_waiting_ || failure_) {
                return;
            }
            batch.swap(waiting_);
            // Both flags change under one lock, so drain() cannot find neither set between taking
            // a batch and storing it.
            has_waiting_ = false;
            storing_ = true;
        }
        // Frees the waiting place before the slow part, so the caller can hand over the next batch
        // while this one is written.
        changed_.notify_all();
        std::exception_ptr failure;
        add_outcome outcome;
        try {
            if (in_transaction == 0) {
                began = std::chrono::steady_clock::now();
            }
            outcome = store_.add_uncommitted(batch);
            in_transaction += batch.size();
            bool more = false;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                more = has_waiting_;
            }
            // Committed when nothing waits (so nothing is left uncommitted
            // while this thread waits), or when it has held enough.
            if (!more || in_transaction >= TRANSACTION_BLOCKS ||
                std::chrono::steady_clock::now() - began >= TRANSACTION_TIME) {
                // With batches of 4096 blocks and more always waiting, the fourth reaches 16,384
                // and commits, unless the second is up sooner. A batch submitted just after the
                // check goes into a new transaction.
                store_.commit();
                in_transaction = 0;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // If the commit was put off, has_waiting_ is still true here, so drain() keeps waiting
            // until a later pass commits.
            storing_ = false;
            failure_ = failure;
            added_ += outcome.added;
            duplicates_ += outcome.duplicates;
            if (stored_.empty()) {
                stored_.swap(batch);
            } else {
                for (archived_block& block : batch) {
                    stored_.push_back(std::move(block));
                }
            }
        }
        batch.clear();
        changed_.notify_all();
    }
}
