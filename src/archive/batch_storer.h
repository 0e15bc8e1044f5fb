// SPDX-License-Identifier: GPL-3.0-or-later
// Storing a back-fill's batches on a thread of their own, so that reading
// and decoding the next batch goes on while the last one is written: the
// back-fill then takes about as long as the longer of the two, not both.
//
// One batch is stored at a time and one more may wait; submit() waits for
// room. Batches that follow one another without a pause share a
// transaction (of at most a second's work), committed as soon as no batch
// waits, so a kill loses at most about a second's blocks. A failure of the archive is thrown (as
// the sql_error it was) from the next submit() or drain(), and nothing more is stored after it.
// Stored batches come back through spare(), so that their buffers serve
// again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "archive/archived_block.h"

class archive_store;

class batch_storer {
public:
    // The store belongs to the worker from here until the destructor.
    explicit batch_storer(archive_store& store);
    ~batch_storer();  // stores what waits, unless failed
    batch_storer(const batch_storer&) = delete;
    batch_storer& operator=(const batch_storer&) = delete;

    // archive_store::prepare, on the caller's thread.
    void prepare(archived_block& block) const;
    // Queues the blocks (timed, in stream order) as one transaction; the
    // vector is left empty.
    void submit(std::vector<archived_block>& blocks);
    // Waits until everything submitted is stored.
    void drain();
    // Blocks stored already (their buffers), moved into `into`.
    void spare(std::vector<archived_block>& into);

    std::uint64_t added() const;
    std::uint64_t duplicates() const;

private:
    void run();
    void rethrow_failure();  // with the lock held

    archive_store& store_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<archived_block> waiting_;
    bool has_waiting_ = false;
    bool storing_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<archived_block> stored_;
    std::uint64_t added_ = 0;
    std::uint64_t duplicates_ = 0;
    std::thread worker_;
};
