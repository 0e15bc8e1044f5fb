// The spool: messages kept on disk in order, across a restart, within a bound.
#include <sys/stat.h>
#include <unistd.h>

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
    const std::size_t one = serialise_message(numbered(1)).size() + 4;
    ASSERT_TRUE(spool.open(path, 3 * one, error));
    EXPECT_TRUE(spool.append(numbered(1)));
    EXPECT_TRUE(spool.append(numbered(2)));
    EXPECT_TRUE(spool.append(numbered(3)));
    EXPECT_FALSE(spool.append(numbered(4)));  // over the bound: refused, the rest intact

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
