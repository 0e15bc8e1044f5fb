// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/batch_storer.h"

#include "archive/archive_store.h"

batch_storer::batch_storer(archive_store& store) : store_(store) {
    worker_ = std::thread([this] { run(); });
}

batch_storer::~batch_storer() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void batch_storer::prepare(archived_block& block) const {
    store_.prepare(block);
}

void batch_storer::rethrow_failure() {
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

void batch_storer::submit(std::vector<archived_block>& blocks) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !has_waiting_ || failure_; });
    rethrow_failure();
    waiting_.swap(blocks);
    blocks.clear();
    has_waiting_ = true;
    lock.unlock();
    changed_.notify_all();
}

void batch_storer::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return (!has_waiting_ && !storing_) || failure_; });
    rethrow_failure();
}

void batch_storer::spare(std::vector<archived_block>& into) {
    const std::lock_guard<std::mutex> lock(mutex_);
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
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return has_waiting_ || stopping_; });
            if (!has_waiting_ || failure_) {
                return;
            }
            batch.swap(waiting_);
            has_waiting_ = false;
            storing_ = true;
        }
        changed_.notify_all();
        std::exception_ptr failure;
        add_outcome outcome;
        try {
            outcome = store_.add_blocks(batch);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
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
