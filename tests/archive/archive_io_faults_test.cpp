// SPDX-License-Identifier: GPL-3.0-or-later
// The SQLite archive on a disk that fails: each write (and read) of storing a
// batch of blocks failed in turn, in each way a disk fails. The store says
// why, in one line; every block stored before is still there, the failed
// batch is wholly absent, and the same batch stored again goes in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive/archive_store.h"
#include "archive/archive_trouble.h"
#include "archive/sqlite_connection.h"
#include "support/io_fault.h"
#include "support/scratch_directory.h"
#include "support/sqlite_io_faults.h"

namespace {

std::vector<archived_block> batch(std::uint64_t first, std::uint64_t count) {
    std::vector<archived_block> blocks;
    for (std::uint64_t n = first; n < first + count; ++n) {
        archived_block block;
        block.bytes.fill(static_cast<std::uint8_t>(n));
        block.bytes[0] = 'K';
        block.bytes[1] = static_cast<std::uint8_t>(n >> 8);
        block.station = "north";
        block.source_name = "T261222.DAT";
        block.source_block = n;
        block.time_ms = 1766400000000 + static_cast<std::int64_t>(n) * 550;
        block.time_derived = true;
        block.lines = {"block " + std::to_string(n)};
        blocks.push_back(block);
    }
    return blocks;
}

std::int64_t stored_blocks(const std::string& path) {
    const std::unique_ptr<sql_connection> db = open_sqlite(path);
    std::unique_ptr<sql_statement> query = db->prepare("SELECT count(*) FROM block");
    return query->step() ? query->column_int(0) : -1;
}

class archive_io_faults : public ::testing::Test {
protected:
    scratch_directory scratch{"zanvik-archive-faults"};
    std::string path = scratch.string() + "/archive.sqlite";
};

TEST_F(archive_io_faults, a_failed_write_is_told_and_loses_nothing_already_stored) {
    const sqlite_faults::guard hooked;
    unsigned writes = 0;
    {
        const std::unique_ptr<archive_store> store = archive_store::open(path, true);
        store->add_blocks(batch(1, 20));
        reset_io_counts();
        store->add_blocks(batch(21, 20));
        writes = io_call_count(io_call::write);
    }
    ASSERT_GE(writes, 2u);
    ASSERT_EQ(stored_blocks(path), 40);
    std::uint64_t next = 41;
    unsigned failed_batches = 0;
    for (const io_failure& failure : io_failures()) {
        for (unsigned nth = 1; nth <= writes; nth += std::max(1u, writes / 10)) {
            SCOPED_TRACE(std::string(failure.name) + ", write " + std::to_string(nth));
            const std::int64_t before = stored_blocks(path);
            {
                const std::unique_ptr<archive_store> store = archive_store::open(path, true);
                bool told = false;
                {
                    const armed_io_fault fault(failure.on(io_call::write, nth, 100));
                    try {
                        store->add_blocks(batch(next, 20));
                    } catch (const sql_error& e) {
                        told = true;
                        // One line; a full disk said as such. (SQLite reports the
                        // other failures as its "disk I/O error", without the errno.)
                        const std::string message = archive_trouble_message(path, e);
                        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
                        const std::string reason = failure.error == ENOSPC
                                                       ? "cannot be used: the disk is full"
                                                       : "cannot be used: ";
                        EXPECT_NE(message.find(reason), std::string::npos) << message;
                    }
                }
                // The batch is in whole or not at all, and what was there stays.
                const std::int64_t after = stored_blocks(path);
                EXPECT_EQ(after, told ? before : before + 20) << (told ? "failed" : "stored");
                if (told) {
                    ++failed_batches;
                    store->add_blocks(batch(next, 20));  // the store goes on
                }
            }
            EXPECT_EQ(stored_blocks(path), before + 20);
            next += 20;
        }
    }
    EXPECT_GT(failed_batches, 0u);
}

}  // namespace
