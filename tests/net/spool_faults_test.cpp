// SPDX-License-Identifier: GPL-3.0-or-later
// The spool on a disk that fails: each write of appending and of putting
// messages back in front failed in turn, in each way a disk fails. The
// failure is named with its reason, and every message the spool held before
// is still there when it is opened again.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "net/spool_file.h"
#include "support/io_fault.h"
#include "support/scratch_directory.h"

namespace {

publish_message numbered(int n) {
    publish_message message;
    message.topic = "zanvik/north/raw";
    message.payload = std::string(700, static_cast<char>('a' + n));
    message.properties = {{"block", std::to_string(n)}};
    return message;
}

// The numbers of the messages a spool file holds, read from a fresh open.
std::multiset<std::string> held(const std::string& path) {
    spool_file spool;
    std::string error;
    std::multiset<std::string> numbers;
    if (!spool.open(path, 1 << 20, error)) {
        ADD_FAILURE() << error;
        return numbers;
    }
    while (const std::optional<publish_message> message = spool.read_next()) {
        numbers.insert(message->properties.at(0).second);
    }
    return numbers;
}

class spool_faults : public ::testing::Test {
protected:
    scratch_directory scratch{"zanvik-spool-faults"};
    std::string directory = scratch.string();
};

TEST_F(spool_faults, a_failed_append_is_named_and_keeps_every_message_before_it) {
    const std::string path = directory + "/append.spool";
    for (const io_failure& failure : io_failures()) {
        SCOPED_TRACE(failure.name);
        std::filesystem::remove(path);
        spool_file spool;
        std::string error;
        ASSERT_TRUE(spool.open(path, 1 << 20, error)) << error;
        ASSERT_TRUE(spool.append(numbered(1)));
        ASSERT_TRUE(spool.append(numbered(2)));
        {
            const armed_io_fault fault(failure.on(io_call::write, 1, 100));
            EXPECT_FALSE(spool.append(numbered(3)));
        }
        EXPECT_EQ(spool.problem(),
                  failure.error == ENOSPC
                      ? "the disk is full: " + path + " cannot grow"
                      : "cannot write the spool " + path + ": " + failure.reason());
        ASSERT_TRUE(spool.append(numbered(4)));  // the spool goes on
        spool.close();
        EXPECT_EQ(held(path), (std::multiset<std::string>{"1", "2", "4"}));
    }
}

// Messages sent but never taken go back in front when the link stops; a
// disk that fails meanwhile loses none of them, nor any unread one.
TEST_F(spool_faults, putting_messages_back_in_front_loses_none_when_a_write_fails) {
    const std::string path = directory + "/front.spool";
    for (const io_failure& failure : io_failures()) {
        for (io_call call : {io_call::write, io_call::sync}) {
            SCOPED_TRACE(std::string(failure.name) + (call == io_call::sync ? ", sync" : ""));
            std::filesystem::remove(path);
            spool_file spool;
            std::string error;
            ASSERT_TRUE(spool.open(path, 1 << 20, error)) << error;
            for (int n = 1; n <= 6; ++n) {
                ASSERT_TRUE(spool.append(numbered(n)));
            }
            ASSERT_TRUE(spool.read_next());  // 1 and 2 handed to the broker, not taken
            ASSERT_TRUE(spool.read_next());
            {
                const armed_io_fault fault(failure.on(call, 1, 900));
                spool.rewrite_with_front({numbered(1), numbered(2)});
            }
            spool.close();
            const std::multiset<std::string> numbers = held(path);
            for (const char* n : {"1", "2", "3", "4", "5", "6"}) {
                EXPECT_GE(numbers.count(n), 1u) << n;
            }
        }
    }
}

}  // namespace
