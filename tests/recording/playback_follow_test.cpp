// SPDX-License-Identifier: GPL-3.0-or-later
// A log that changes while it is played back, driven from the control panel
// as a user plays it: today's file, still being written, grows, and its new
// blocks are shown; a file that another program cuts short is noticed, the
// count corrects itself and the user is told once.
#include <filesystem>
#include <fstream>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/panel_controls.h"
#include "intake/router.h"
#include "recording/playback.h"
#include "recording/recording_state.h"
#include "recording_fixture.h"
#include "resources/panel_ids.h"
#include "resources/playback_ids.h"

namespace recording_test {
namespace {

class playback_follow : public recording_fixture {
protected:
    void SetUp() override {
        recording_fixture::SetUp();
        start_application();
        write_blocks(file, {'Q', 'M', 'K', 'Q'});
        user::drop_files(windows.control_panel, {file.string()});
        host.pump();
        ASSERT_NE(windows.playback_window, 0);
    }
    void click(int id) { user::click(windows.playback_window, id); }
    std::string field(int id) const { return dlg_text(windows.playback_window, id); }
    unsigned routed_number() const {
        return intake.message_block[1] | (unsigned(intake.message_block[2]) << 8);
    }
    // Appends blocks numbered on from `first`, as the logging program does.
    void append(unsigned first, const std::vector<std::uint8_t>& types) {
        std::vector<std::uint8_t> all(first - 1, 'Q');
        all.insert(all.end(), types.begin(), types.end());
        write_blocks(temp / "GROWN.DAT", all);
        const std::vector<std::uint8_t> bytes = read_file(temp / "GROWN.DAT");
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(bytes.data()) + (first - 1) * DATA_BLOCK_SIZE,
                  static_cast<std::streamsize>(types.size() * DATA_BLOCK_SIZE));
    }

    fs::path file = temp / "TODAY.DAT";
};

TEST_F(playback_follow, a_growing_file_shows_its_new_blocks_and_the_count_follows) {
    for (int i = 0; i < 3; ++i) {
        click(PLAYBACK_NEXT_BUTTON);
    }
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "4");
    click(PLAYBACK_NEXT_BUTTON);  // the end of the file as it is
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "4");

    append(5, {'N', 'Q'});
    // Left alone, the window's count follows the file within its interval.
    host.advance(PLAYBACK_FOLLOW_MS + 50);
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), "6");
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "4");  // nothing moves by itself
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "5");
    EXPECT_EQ(routed_number(), 5u);
    EXPECT_EQ(dlg_text(windows.control_panel, PANEL_BLOCK_FIELD), "N");

    // A step finds blocks that arrived since the last look at once.
    append(7, {'K'});
    click(PLAYBACK_NEXT_BUTTON);
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), "7");
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "7");
    EXPECT_EQ(routed_number(), 7u);
    EXPECT_TRUE(host.message_boxes.empty());
}

TEST_F(playback_follow, a_file_cut_short_is_told_once_and_the_steps_stay_within_it) {
    for (int i = 0; i < 3; ++i) {
        click(PLAYBACK_NEXT_BUTTON);
    }
    ASSERT_EQ(field(PLAYBACK_POSITION_FIELD), "4");
    fs::resize_file(file, 2 * DATA_BLOCK_SIZE);  // another program truncates it
    host.advance(PLAYBACK_FOLLOW_MS + 50);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text, "The playback file got shorter: it now holds 2 blocks.");
    EXPECT_EQ(host.message_boxes[0].caption, "File Error");
    EXPECT_EQ(host.message_boxes[0].style, MB_ICONEXCLAMATION);
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), "2");
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "2");
    host.advance(3 * PLAYBACK_FOLLOW_MS);
    EXPECT_EQ(host.message_boxes.size(), 1u);  // said once

    click(PLAYBACK_NEXT_BUTTON);  // nothing after the new end
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "2");
    click(PLAYBACK_LAST_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");
    EXPECT_EQ(routed_number(), 1u);

    // Cut while a step is taken, with no timer between: the step notices.
    host.message_boxes.clear();
    fs::resize_file(file, 0);
    click(PLAYBACK_NEXT_BUTTON);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text, "The playback file got shorter: it now holds 0 blocks.");
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), "0");
    // Written again from the start (a new day's log in the same name): it plays.
    append(1, {'L', 'Q'});
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), "2");
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");
    EXPECT_EQ(dlg_text(windows.control_panel, PANEL_BLOCK_FIELD), "L");
}

// "Last" with nothing shown yet (the file was empty) still takes the length.
TEST_F(playback_follow, last_with_nothing_shown_still_follows_the_file) {
    fs::resize_file(file, 0);
    user::drop_files(windows.control_panel, {file.string()});
    host.pump();
    ASSERT_EQ(field(PLAYBACK_COUNT_FIELD), "0");
    append(1, {'Q', 'M'});
    click(PLAYBACK_LAST_BUTTON);
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), "2");
    EXPECT_TRUE(host.message_boxes.empty());
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");
}

}  // namespace
}  // namespace recording_test
