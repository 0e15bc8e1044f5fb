// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the graph on a disk that fails: each open, write, flush and rename
// of a save failed in turn, in each way a disk fails. The message names the
// reason, the file that was there stays as it was, no temporary file is
// left, and the next save succeeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "graph_test_support.h"
#include "platform/user_actions.h"
#include "support/io_fault.h"

namespace {

namespace fs = std::filesystem;

constexpr int CSV = 2;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class graph_save_faults : public graph_test {
protected:
    void SetUp() override {
        graph_test::SetUp();
        window = open_graph();
        play({housekeeping_block(1, 0, 0, 0, 0x0210, 0, 4, 0)});
        extract_row(19);
    }
    void save_as(const std::string& path) {
        host.save_answers.push_back(save_file_choice{path, CSV});
        user::choose_menu_item(window, CMD_SAVE_AS);
        host.pump();
    }
    std::size_t files_here() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(directory), fs::directory_iterator{}));
    }
    hwnd window = 0;
};

TEST_F(graph_save_faults, every_failed_call_of_a_save_is_told_and_keeps_the_old_file) {
    const std::string path = directory + "/pan.csv";
    reset_io_counts();
    save_as(path);
    ASSERT_TRUE(host.message_boxes.empty());
    const std::string saved = contents(path);
    ASSERT_FALSE(saved.empty());
    std::ofstream(path) << "the file before";
    const std::size_t files = files_here();
    const io_call calls[] = {io_call::open, io_call::write, io_call::sync, io_call::rename};
    unsigned counts[4];
    for (int c = 0; c < 4; ++c) {
        counts[c] = io_call_count(calls[c]);
        EXPECT_GE(counts[c], 1u);
    }
    for (const io_failure& failure : io_failures()) {
        for (int c = 0; c < 4; ++c) {
            for (unsigned nth = 1; nth <= counts[c]; ++nth) {
                SCOPED_TRACE(std::string(failure.name) + ", call " + std::to_string(c) + " #" +
                             std::to_string(nth));
                host.message_boxes.clear();
                {
                    const armed_io_fault fault(failure.on(calls[c], nth, 10));
                    save_as(path);
                }
                ASSERT_EQ(host.message_boxes.size(), 1u);
                EXPECT_EQ(host.message_boxes[0].text,
                          "Cannot save " + path + ": " + failure.reason());
                EXPECT_EQ(host.message_boxes[0].caption, "File Error");
                EXPECT_EQ(contents(path), "the file before");
                EXPECT_EQ(files_here(), files);  // no temporary file left
            }
        }
    }
    host.message_boxes.clear();
    save_as(path);
    EXPECT_TRUE(host.message_boxes.empty());
    EXPECT_EQ(contents(path), saved);
}

}  // namespace
