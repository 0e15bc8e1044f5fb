// SPDX-License-Identifier: GPL-3.0-or-later
// The spool: messages kept on disk in order, across a restart, within a bound.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "net/spool_file.h"
#include "support/scratch_directory.h"

namespace {

publish_message numbered(int n, bool retain = false) {
    publish_message message;
    message.topic = "zanvik/north/raw";
    message.payload = std::string(512, static_cast<char>(n));
    message.payload[1] = '\0';  // binary payloads keep their zero bytes
    message.retain = retain;
    message.properties = {{"station", "north"}, {"block", std::to_string(n)}};
    return message;
}

class spool_file_test : public ::testing::Test {
protected:
    scratch_directory scratch{"zanvik-spool"};
    std::string directory = scratch.string();
    std::string path = directory + "/north.spool";
};

TEST_F(spool_file_test, keeps_messages_in_order_across_a_restart) {
    std::string error;
    {
        spool_file spool;
        ASSERT_TRUE(spool.open(path, 1 << 20, error)) << error;
        for (int n = 1; n <= 5; ++n) {
            ASSERT_TRUE(spool.append(numbered(n, n == 5)));
        }
        EXPECT_EQ(spool.unread_count(), 5u);
    }
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);  // messages may hold what others should not read

    spool_file spool;
    ASSERT_TRUE(spool.open(path, 1 << 20, error)) << error;
    EXPECT_EQ(spool.unread_count(), 5u);
    for (int n = 1; n <= 5; ++n) {
        const std::optional<publish_message> got = spool.read_next();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->payload, numbered(n).payload);
        EXPECT_EQ(got->properties, numbered(n).properties);
        EXPECT_EQ(got->retain, n == 5);
    }
    EXPECT_FALSE(spool.read_next());
    spool.clear();
    EXPECT_EQ(spool.size_bytes(), 0u);
}

TEST_F(spool_file_test, a_record_cut_short_is_dropped_and_the_rest_kept) {
    std::string error;
    {
        spool_file spool;
        ASSERT_TRUE(spool.open(path, 1 << 20, error));
        ASSERT_TRUE(spool.append(numbered(1)));
        ASSERT_TRUE(spool.append(numbered(2)));
    }
    // A crash in the middle of the third write.
    const std::string third = serialise_message(numbered(3));
    std::ofstream(path, std::ios::binary | std::ios::app)
        << std::string("\x40\x02\x00\x00", 4) << third.substr(0, 100);
    spool_file spool;
    ASSERT_TRUE(spool.open(path, 1 << 20, error));
    EXPECT_EQ(spool.unread_count(), 2u);
    ASSERT_TRUE(spool.append(numbered(4)));
    EXPECT_EQ(spool.read_next()->payload, numbered(1).payload);
    EXPECT_EQ(spool.read_next()->payload, numbered(2).payload);
    EXPECT_EQ(spool.read_next()->payload, numbered(4).payload);
}

TEST_F(spool_file_test, is_bounded_locked_and_takes_unsent_messages_in_front) {
    std::string error;
    spool_file spool;
    const std::size_t one = spool_record_size(numbered(1));
    ASSERT_TRUE(spool.open(path, SPOOL_HEADER_SIZE + 3 * one, error));
    EXPECT_TRUE(spool.append(numbered(1)));
    EXPECT_TRUE(spool.append(numbered(2)));
    EXPECT_TRUE(spool.append(numbered(3)));
    EXPECT_FALSE(spool.append(numbered(4)));  // over the bound: refused, the rest intact
    EXPECT_EQ(spool.problem(),
              "the spool is full (" + std::to_string(SPOOL_HEADER_SIZE + 3 * one) + " bytes)");

    spool_file second;
    EXPECT_FALSE(second.open(path, 1 << 20, error));
    EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;

    // Sent from the spool, then the connection broke before they were taken.
    EXPECT_EQ(spool.read_next()->payload, numbered(1).payload);
    ASSERT_TRUE(spool.rewrite_with_front({numbered(1)}));
    EXPECT_EQ(spool.unread_count(), 3u);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(spool.read_next()->payload, numbered(n).payload);
    }
}

// Messages sent straight from memory while connected, so that the spool is new
// or was cleared after its last message went: when the connection breaks,
// they are put back into an empty spool.
TEST_F(spool_file_test, unsent_messages_go_back_into_an_empty_or_cleared_spool) {
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "cleared" : "new");
        std::filesystem::remove(path);
        std::string error;
        spool_file spool;
        ASSERT_TRUE(spool.open(path, 1 << 20, error)) << error;
        if (cleared) {
            ASSERT_TRUE(spool.append(numbered(7)));
            ASSERT_TRUE(spool.read_next());
            spool.clear();
        }
        ASSERT_TRUE(spool.rewrite_with_front({numbered(1), numbered(2)}));
        EXPECT_EQ(spool.unread_count(), 2u);
        ASSERT_TRUE(spool.append(numbered(3)));
        for (int n = 1; n <= 3; ++n) {
            const std::optional<publish_message> got = spool.read_next();
            ASSERT_TRUE(got);
            EXPECT_EQ(got->payload, numbered(n).payload);
        }
        EXPECT_FALSE(spool.read_next());
    }
}

// Damage in the middle of the file: a flipped byte (the checksum catches it)
// or a broken length word. Each damaged record is named by its position and
// skipped; every good record after it is replayed.
TEST_F(spool_file_test, a_damaged_record_is_reported_and_skipped_and_the_rest_replayed) {
    // Records of one size: numbers of two digits.
    const std::size_t one = spool_record_size(numbered(10));
    struct row {
        const char* name;
        std::size_t record;  // which record (0-based) is damaged
        std::size_t at;      // the byte of it that changes
    };
    const row rows[] = {
        {"a payload byte", 3, one - 100},
        {"the length word", 10, 5},
        {"the mark", 0, 0},
        {"the checksum", 49, 9},
    };
    for (const row& r : rows) {
        std::filesystem::remove(path);
        std::string error;
        {
            spool_file spool;
            ASSERT_TRUE(spool.open(path, 1 << 20, error));
            for (int n = 10; n < 60; ++n) {
                ASSERT_TRUE(spool.append(numbered(n)));
            }
        }
        const std::size_t offset = SPOOL_HEADER_SIZE + r.record * one + r.at;
        {
            std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
            file.seekg(static_cast<std::streamoff>(offset));
            const char byte = static_cast<char>(file.get());
            file.seekp(static_cast<std::streamoff>(offset));
            file.put(static_cast<char>(byte ^ 0x10));
        }
        spool_file spool;
        ASSERT_TRUE(spool.open(path, 1 << 20, error)) << r.name;
        ASSERT_EQ(spool.damage().size(), 1u) << r.name;
        EXPECT_EQ(spool.damage()[0], "the spool " + path + " held a damaged record at byte " +
                                         std::to_string(SPOOL_HEADER_SIZE + r.record * one) + " (" +
                                         std::to_string(one) + " bytes), which was skipped")
            << r.name;
        std::vector<int> replayed;
        while (const std::optional<publish_message> got = spool.read_next()) {
            replayed.push_back(static_cast<unsigned char>(got->payload[0]));
            EXPECT_EQ(got->payload, numbered(replayed.back()).payload) << r.name;
        }
        EXPECT_EQ(replayed.size(), 49u) << r.name;
        EXPECT_EQ(std::count(replayed.begin(), replayed.end(), static_cast<int>(r.record) + 10), 0)
            << r.name;
    }
}

// A spool that an earlier version wrote (length and message) is read and
// converted; the 3.1.1 topic travels with a message.
TEST_F(spool_file_test, an_earlier_spool_is_converted_and_every_field_kept) {
    std::string old;
    for (int n = 1; n <= 3; ++n) {
        const std::string body = serialise_message(numbered(n));
        const auto length = static_cast<std::uint32_t>(body.size());
        old += std::string{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8),
                           static_cast<char>(length >> 16), static_cast<char>(length >> 24)};
        old += body;
    }
    std::ofstream(path, std::ios::binary) << old;
    std::string error;
    spool_file spool;
    ASSERT_TRUE(spool.open(path, 1 << 20, error)) << error;
    EXPECT_EQ(spool.unread_count(), 3u);
    publish_message with_topic = numbered(4);
    with_topic.fallback_topic = "zanvik/north/raw/4/2026-01-01T00:00:00.000Z";
    ASSERT_TRUE(spool.append(with_topic));
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(spool.read_next()->payload, numbered(n).payload);
    }
    EXPECT_EQ(spool.read_next()->fallback_topic, with_topic.fallback_topic);
    EXPECT_TRUE(spool.damage().empty());
}

// A write the file system refuses is named for what it is, not "spool full".
TEST_F(spool_file_test, a_refused_write_is_named_as_such) {
    std::string error;
    spool_file spool;
    ASSERT_TRUE(spool.open(path, 1 << 30, error));
    struct rlimit previous {};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool refused = false;
    for (int n = 0; n < 20 && !refused; ++n) {
        refused = !spool.append(numbered(n));
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previous_handler);
    EXPECT_TRUE(refused);
    EXPECT_EQ(spool.problem(), "cannot write the spool " + path + ": File too large");
    EXPECT_EQ(std::filesystem::file_size(path) % spool_record_size(numbered(0)),
              SPOOL_HEADER_SIZE);  // whole records
}

TEST(spool_message, survives_serialising_with_any_bytes) {
    publish_message message = numbered(7, true);
    message.payload = std::string("\0\xff\x80\n", 4);
    message.properties.push_back({"time", "2026-01-01T00:00:00.000Z"});
    publish_message back;
    ASSERT_TRUE(deserialise_message(serialise_message(message), back));
    EXPECT_EQ(back.topic, message.topic);
    EXPECT_EQ(back.payload, message.payload);
    EXPECT_EQ(back.properties, message.properties);
    EXPECT_TRUE(back.retain);
    const std::string bytes = serialise_message(message);
    EXPECT_FALSE(deserialise_message(bytes.substr(0, bytes.size() - 1), back));
    EXPECT_FALSE(deserialise_message(bytes + "x", back));
}

}  // namespace
