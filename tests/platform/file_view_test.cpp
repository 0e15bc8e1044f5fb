// SPDX-License-Identifier: GPL-3.0-or-later
// The view of a file's whole blocks: what it holds, and a file cut short by
// someone else while it is viewed, which reads as zeros instead of ending the
// process with a bus error.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/file_view.h"

namespace {

class file_view_test : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zanvik-view-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        path = directory + "/T.DAT";
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // Blocks whose every byte is their number, and `tail` bytes more.
    std::FILE* write_blocks(int count, int tail) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        for (int b = 0; b < count; ++b) {
            const std::string block(512, static_cast<char>(b + 1));
            std::fwrite(block.data(), 1, block.size(), out);
        }
        std::fwrite(std::string(static_cast<std::size_t>(tail), 'x').data(), 1,
                    static_cast<std::size_t>(tail), out);
        std::fclose(out);
        return std::fopen(path.c_str(), "rb");
    }

    std::string directory, path;
};

TEST_F(file_view_test, holds_the_whole_blocks_and_leaves_the_stream_where_it_stands) {
    std::FILE* file = write_blocks(3, 100);
    ASSERT_EQ(std::fseek(file, 700, SEEK_SET), 0);
    {
        const file_view view(file);
        ASSERT_TRUE(view.mapped());
        ASSERT_EQ(view.block_count(), 3u);
        for (std::size_t b = 0; b < 3; ++b) {
            EXPECT_EQ(view.block(b)[0], b + 1);
            EXPECT_EQ(view.block(b)[511], b + 1);
        }
    }
    EXPECT_EQ(std::ftell(file), 700);
    std::fclose(file);
}

TEST_F(file_view_test, a_file_without_a_whole_block_is_not_viewed) {
    for (const int tail : {0, 511}) {
        std::FILE* file = write_blocks(0, tail);
        const file_view view(file);
        EXPECT_FALSE(view.mapped()) << tail;
        EXPECT_EQ(view.block_count(), 0u);
        std::fclose(file);
    }
    const file_view none(nullptr);
    EXPECT_FALSE(none.mapped());
}

TEST_F(file_view_test, a_file_cut_short_while_viewed_reads_as_zeros_past_its_end) {
    std::FILE* file = write_blocks(64, 0);  // 32 KiB: several pages
    const file_view view(file);
    ASSERT_TRUE(view.mapped());
    ASSERT_EQ(::truncate(path.c_str(), 512), 0);  // as another program might
    EXPECT_EQ(view.block(0)[0], 1);
    unsigned sum = 0;
    for (std::size_t b = 16; b < view.block_count(); ++b) {
        sum += view.block(b)[0] + view.block(b)[511];
    }
    EXPECT_EQ(sum, 0u) << "the blocks past the new end read as zeros";
    std::fclose(file);
}

}  // namespace
