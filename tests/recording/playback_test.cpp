// SPDX-License-Identifier: GPL-3.0-or-later
// Playback driven from the control panel (the "Playback" box and file drops)
// and the Playback window's buttons, through the real router and serial port.
#include "recording/playback.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "common/app_windows.h"
#include "common/block.h"
#include "graph/extraction.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "intake/routed_block_hook.h"
#include "recording/block_filters.h"
#include "recording/recording_state.h"
#include "recording_fixture.h"
#include "resources/file_selection_ids.h"
#include "resources/filters_ids.h"
#include "resources/playback_ids.h"
#include "shell/control_panel.h"
#include "shell/settings.h"
#include "support/io_fault.h"

namespace recording_test {
namespace {

class playback : public recording_fixture {
protected:
    void SetUp() override {
        recording_fixture::SetUp();
        start_application();
    }

    void drop(const std::string& name) {
        user::drop_files(windows.control_panel, {in_temp(name)});
        host.pump();
    }
    void click(int id) { user::click(windows.playback_window, id); }
    // A two-block file played, and its graph asked for.
    void play_with_graph() {
        write_blocks(temp / "ONE.DAT", {'Q', 'Q'});
        drop("ONE.DAT");
        click(PLAYBACK_GRAPH_BUTTON);
        host.pump();
    }
    std::string field(int id) const { return dlg_text(windows.playback_window, id); }
    std::string panel_field(int id) const { return dlg_text(windows.control_panel, id); }
    int playback_box() const { return check_of(windows.control_panel, PANEL_PLAYBACK_BOX); }
    // The number written into bytes 1 and 2 of the block last routed.
    unsigned routed_number() const {
        return intake.message_block[1] | (unsigned(intake.message_block[2]) << 8);
    }
    // Keeps only the boxes in `keep` marked, through the Playback window's "Filters".
    void choose_filters(const std::vector<int>& keep) {
        host.answer_next_modal([keep](hwnd dialog) {
            // Modal over the Playback window, which owns it.
            EXPECT_EQ(get_owner(dialog), windows.playback_window);
            EXPECT_FALSE(is_window_enabled(windows.playback_window));
            for (int id : {FILTERS_ANY_CRC_BOX, FILTERS_Q_BOX, FILTERS_L_BOX, FILTERS_M_BOX,
                           FILTERS_N_BOX, FILTERS_K_BOX, FILTERS_Y_BOX}) {
                const bool wanted = std::find(keep.begin(), keep.end(), id) != keep.end();
                if ((send_dlg_item_message(dialog, id, BM_GETCHECK, 0, 0) == 1) != wanted) {
                    user::click(dialog, id);
                }
            }
            user::click(dialog, IDOK);
        });
        click(PLAYBACK_FILTERS_BUTTON);
        EXPECT_EQ(host.unanswered_modals, 0);
    }
};

TEST_F(playback, the_box_chooses_a_file_and_the_window_shows_its_first_block) {
    write_blocks(temp / "T930101.DAT", {'Q', 'K', 'M'});
    write_blocks(temp / "notes.txt", {'Q'});
    host.answer_next_modal([&](hwnd dialog) {
        EXPECT_EQ(get_owner(dialog), windows.control_panel);
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_NAME_FIELD), "*.DAT");
        ASSERT_EQ(list_items(dialog, SELECT_FILE_FILE_LIST),
                  (std::vector<std::string>{"T930101.DAT"}));
        user::double_click_entry(dialog, SELECT_FILE_FILE_LIST, 0);
    });
    user::click(windows.control_panel, PANEL_PLAYBACK_BOX);
    ASSERT_NE(windows.playback_window, 0);
    EXPECT_EQ(get_window_text(windows.playback_window), "Playback");
    EXPECT_EQ(get_owner(windows.playback_window), windows.control_panel);
    EXPECT_EQ(playback_box(), 1);
    EXPECT_EQ(field(PLAYBACK_NAME_FIELD), "T930101.DAT");
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), "3");
    EXPECT_EQ(panel_field(PANEL_BLOCK_FIELD), "Q");
    EXPECT_EQ(panel_field(PANEL_CRC_FIELD), "OK");
    EXPECT_EQ(intake.housekeeping_block[1], 1);

    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "2");
    EXPECT_EQ(panel_field(PANEL_BLOCK_FIELD), "K");
    click(PLAYBACK_NEXT_BUTTON);
    click(PLAYBACK_NEXT_BUTTON);  // at the last block: nothing changes
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "3");
    EXPECT_EQ(routed_number(), 3u);
    click(PLAYBACK_LAST_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "2");
    EXPECT_EQ(routed_number(), 2u);

    // The box again ends it; the file closes.
    user::click(windows.control_panel, PANEL_PLAYBACK_BOX);
    EXPECT_EQ(windows.playback_window, 0);
    EXPECT_EQ(playback_box(), 0);
    EXPECT_EQ(recording.playback_file, nullptr);
    EXPECT_EQ(recording.playback_position, 2u);  // kept after the end
}

TEST_F(playback, cancelling_the_selection_starts_nothing) {
    host.answer_next_modal([](hwnd dialog) { user::click(dialog, IDCANCEL); });
    user::click(windows.control_panel, PANEL_PLAYBACK_BOX);
    EXPECT_EQ(windows.playback_window, 0);
    EXPECT_EQ(playback_box(), 0);
    EXPECT_TRUE(modem->dtr());
}

TEST_F(playback, an_empty_file_shows_nothing_and_the_steps_do_nothing) {
    write_blocks(temp / "EMPTY.DAT", {});
    drop("EMPTY.DAT");
    ASSERT_NE(windows.playback_window, 0);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), "0");
    EXPECT_EQ(panel_field(PANEL_CRC_FIELD), "");
    click(PLAYBACK_NEXT_BUTTON);
    click(PLAYBACK_LAST_BUTTON);
    EXPECT_EQ(recording.playback_position, 0u);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");
}

TEST_F(playback, a_short_final_block_counts_but_is_never_shown) {
    write_blocks(temp / "SHORT.DAT", {'Q'});
    {
        std::ofstream out(temp / "SHORT.DAT", std::ios::binary | std::ios::app);
        out << std::string(488, 'M');
    }
    drop("SHORT.DAT");
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), "2");
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");
    EXPECT_EQ(recording.playback_position, 1u);
    EXPECT_EQ(panel_field(PANEL_BLOCK_FIELD), "Q");
}

// A step that fails to read returns to the block on show, so "Last" moves
// from what the user sees.
TEST_F(playback, a_failed_read_in_a_step_returns_to_the_block_on_show) {
    write_blocks(temp / "TAIL.DAT", {'Q', 'Q', 'M'});
    {
        std::ofstream out(temp / "TAIL.DAT", std::ios::binary | std::ios::app);
        out << std::string(100, 'Q');
    }
    drop("TAIL.DAT");
    choose_filters({FILTERS_ANY_CRC_BOX, FILTERS_Q_BOX});  // Q blocks only
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "2");
    click(PLAYBACK_NEXT_BUTTON);  // skips the M block, then the short block fails to read
    EXPECT_EQ(recording.playback_position, 2u);
    click(PLAYBACK_LAST_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");
    EXPECT_EQ(routed_number(), 1u);
}

// A drive that fails under the file: the step says so with the reason, and
// the block on show stays; the next step, the drive well again, goes on.
TEST_F(playback, a_block_the_drive_cannot_read_is_told_with_the_reason) {
    write_blocks(temp / "PASS.DAT", {'Q', 'Q', 'Q'});
    drop("PASS.DAT");
    ASSERT_TRUE(host.message_boxes.empty());
    {
        const armed_io_fault fault(io_failures()[2].on(io_call::read, 1));
        click(PLAYBACK_NEXT_BUTTON);
    }
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text, "Unable to read the playback file.\nInput/output error");
    EXPECT_EQ(host.message_boxes[0].caption, "File Error");
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");
    EXPECT_EQ(recording.playback_read_error, EIO);
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "2");
    EXPECT_EQ(host.message_boxes.size(), 1u);
}

TEST_F(playback, exactly_65536_bytes_are_128_blocks) {
    write_blocks(temp / "FULL.DAT", std::vector<std::uint8_t>(128, 'K'));
    ASSERT_EQ(fs::file_size(temp / "FULL.DAT"), 65536u);
    drop("FULL.DAT");
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), "128");
    for (int i = 0; i < 130; ++i) {
        click(PLAYBACK_NEXT_BUTTON);
    }
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "128");
    EXPECT_EQ(routed_number(), 128u);  // read from offset 65,024
    click(PLAYBACK_LAST_BUTTON);
    EXPECT_EQ(routed_number(), 127u);
}

// 70,000 blocks (35,840,000 bytes): a sparse file with marked blocks at both
// ends; every block plays from its own offset and the window shows the true numbers.
TEST_F(playback, a_file_of_more_than_65535_blocks_plays_at_both_ends) {
    constexpr std::uint32_t count = 70000;
    const fs::path path = temp / "BIG.DAT";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(count) * 512), 0);
    for (std::uint32_t number : {1u, 2u, count - 1, count}) {
        std::vector<std::uint8_t> block = make_block('Q');
        block[1] = number & 0xFF;
        block[2] = (number >> 8) & 0xFF;
        block[3] = (number >> 16) & 0xFF;
        ASSERT_EQ(::pwrite(fd, block.data(), 512, off_t(number - 1) * 512), 512);
    }
    ::close(fd);
    const auto number_routed = [] {
        return intake.message_block[1] | (unsigned(intake.message_block[2]) << 8) |
               (unsigned(intake.message_block[3]) << 16);
    };

    drop("BIG.DAT");
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), "70000");
    EXPECT_EQ(number_routed(), 1u);
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(number_routed(), 2u);
    click(PLAYBACK_NEXT_BUTTON);  // a zero block of the sparse middle: type 0, shown as "Cmd"
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "3");
    EXPECT_EQ(panel_field(PANEL_BLOCK_FIELD), "Cmd");

    // Stand where 69,995 more "Next" clicks would have brought the user.
    recording.playback_position = count - 2;
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "69999");
    EXPECT_EQ(number_routed(), count - 1);
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "70000");
    EXPECT_EQ(number_routed(), count);
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(recording.playback_position, count);
    click(PLAYBACK_LAST_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "69999");
    EXPECT_EQ(number_routed(), count - 1);
}

TEST_F(playback, filters_skip_excluded_blocks_both_ways) {
    write_blocks(temp / "MIX.DAT", {'Q', 'M', 'Q', 'M', 'M', 'Q', 'K'});
    drop("MIX.DAT");
    choose_filters({FILTERS_ANY_CRC_BOX, FILTERS_Q_BOX});
    EXPECT_EQ(recording.filter_flags, FILTER_ANY_CRC | FILTER_Q);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");  // the block on show is not re-tested
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "3");
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "6");
    EXPECT_EQ(routed_number(), 6u);
    click(PLAYBACK_NEXT_BUTTON);  // nothing passes after 6
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "6");
    EXPECT_EQ(recording.playback_position, 6u);
    click(PLAYBACK_LAST_BUTTON);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "3");
    EXPECT_EQ(routed_number(), 3u);
}

TEST_F(playback, filters_that_exclude_everything_route_nothing) {
    write_blocks(temp / "ONE.DAT", {'Q'});
    write_blocks(temp / "MS.DAT", {'M', 'M', 'M'});
    drop("ONE.DAT");
    choose_filters({FILTERS_ANY_CRC_BOX, FILTERS_Q_BOX});
    drop("MS.DAT");
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), "3");
    EXPECT_EQ(recording.playback_position, 0u);
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(recording.playback_position, 0u);
    EXPECT_EQ(routed_number(), 1u);  // still the block of the first file
}

// The graph reads the same file from its start between two steps (as its
// extraction does when a channel is loaded); each step still goes on from
// the block on show, forward and back.
TEST_F(playback, steps_go_on_from_the_block_on_show_after_the_graph_read_the_file) {
    write_blocks(temp / "MIX.DAT", {'Q', 'M', 'Q', 'M', 'Q'});
    drop("MIX.DAT");
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(routed_number(), 2u);
    const auto extract = [] {
        graph.selected_row = 1;
        graph.wod_mode = 0;
        extract_samples();
        EXPECT_FALSE(graph.samples.empty());
    };
    extract();
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(routed_number(), 3u);
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(routed_number(), 4u);
    extract();
    click(PLAYBACK_LAST_BUTTON);
    EXPECT_EQ(routed_number(), 3u);
    extract();
    click(PLAYBACK_NEXT_BUTTON);
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(routed_number(), 5u);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "5");
}

struct count_case {
    std::size_t size;
    const char* count;
};

void PrintTo(const count_case& c, std::ostream* out) {
    *out << c.size << " bytes";
}

class block_counts : public playback, public ::testing::WithParamInterface<count_case> {};

// The count is the size over 512 rounded up; only a whole block is shown.
TEST_P(block_counts, are_the_size_in_blocks_rounded_up) {
    const count_case& c = GetParam();
    {
        std::ofstream out(temp / "SIZE.DAT", std::ios::binary);
        out << std::string(c.size, 'K');
    }
    drop("SIZE.DAT");
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), c.count);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");
    EXPECT_EQ(recording.playback_position, c.size >= 512 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(playback, block_counts,
                         ::testing::Values(count_case{0, "0"}, count_case{1, "1"},
                                           count_case{511, "1"}, count_case{512, "1"},
                                           count_case{513, "2"}, count_case{1000, "2"},
                                           count_case{1024, "2"}, count_case{65535, "128"},
                                           count_case{65536, "128"}, count_case{65537, "129"}));

// Every block of a 200-block file comes from its own offset (n - 1) x 512,
// past block 128 too, forward and back; at either end a step routes nothing.
TEST_F(playback, a_file_of_200_blocks_steps_through_every_block_both_ways) {
    write_blocks(temp / "LONG.DAT", std::vector<std::uint8_t>(200, 'K'));
    int routed = 0;
    add_routed_block_listener([&routed](const routed_block&) { ++routed; });
    drop("LONG.DAT");
    EXPECT_EQ(routed, 1);
    click(PLAYBACK_LAST_BUTTON);  // at block 1: nothing
    EXPECT_EQ(routed, 1);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");
    for (unsigned n = 2; n <= 200; ++n) {
        click(PLAYBACK_NEXT_BUTTON);
        ASSERT_EQ(routed_number(), n);
        ASSERT_EQ(field(PLAYBACK_POSITION_FIELD), std::to_string(n));
    }
    click(PLAYBACK_NEXT_BUTTON);  // at the last block: nothing
    EXPECT_EQ(routed, 200);
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "200");
    for (unsigned n = 199; n >= 1; --n) {
        click(PLAYBACK_LAST_BUTTON);
        ASSERT_EQ(routed_number(), n);
        ASSERT_EQ(field(PLAYBACK_POSITION_FIELD), std::to_string(n));
    }
    click(PLAYBACK_LAST_BUTTON);
    EXPECT_EQ(routed, 399);
    remove_all_routed_block_listeners();
}

struct filter_walk_case {
    std::vector<int> marked;      // the boxes left marked in "Filters"
    std::vector<unsigned> shown;  // the blocks that opening and "Next" show, in order
};

void PrintTo(const filter_walk_case& c, std::ostream* out) {
    *out << "shows";
    for (unsigned number : c.shown) {
        *out << " " << number;
    }
}

class filter_walks : public playback, public ::testing::WithParamInterface<filter_walk_case> {};

// The filters chosen in the dialog decide which blocks a walk through a file
// shows: "Next" to the end, then "Last" back to the first block shown.
TEST_P(filter_walks, show_only_the_admitted_blocks) {
    const filter_walk_case& c = GetParam();
    // 1 Q, 2 failed Q, 3 type 0 failed, 4 K, 5 failed K, 6 P, 7 failed '5', 8 Y
    write_blocks(temp / "WALK.DAT", {'Q', 'Q' | 0x80, 0x80, 'K', 'K' | 0x80, 'P', '5' | 0x80, 'Y'});
    drop("WALK.DAT");
    choose_filters(c.marked);
    std::vector<unsigned> seen;
    add_routed_block_listener([&seen](const routed_block& block) {
        seen.push_back(block.bytes[1] | (unsigned(block.bytes[2]) << 8));
    });
    drop("WALK.DAT");  // opened afresh with the filters chosen
    for (int i = 0; i < 10; ++i) {
        click(PLAYBACK_NEXT_BUTTON);
    }
    EXPECT_EQ(seen, c.shown);
    std::vector<unsigned> back(c.shown.rbegin(), c.shown.rend());
    if (!back.empty()) {
        back.erase(back.begin());  // the block on show
    }
    seen.clear();
    for (int i = 0; i < 10; ++i) {
        click(PLAYBACK_LAST_BUTTON);
    }
    EXPECT_EQ(seen, back);
    remove_all_routed_block_listeners();
}

const std::vector<int> letter_boxes = {FILTERS_K_BOX, FILTERS_L_BOX, FILTERS_M_BOX,
                                       FILTERS_N_BOX, FILTERS_Q_BOX, FILTERS_Y_BOX};

std::vector<int> with(std::vector<int> boxes, int box) {
    boxes.push_back(box);
    return boxes;
}

INSTANTIATE_TEST_SUITE_P(
    playback, filter_walks,
    ::testing::Values(
        filter_walk_case{with(letter_boxes, FILTERS_ANY_CRC_BOX), {1, 2, 3, 4, 5, 6, 7, 8}},
        filter_walk_case{letter_boxes, {1, 4, 6, 8}},  // failed blocks skipped, 0x80 too
        filter_walk_case{{}, {6}},                     // only good blocks of other types
        filter_walk_case{{FILTERS_ANY_CRC_BOX, FILTERS_K_BOX, FILTERS_L_BOX, FILTERS_M_BOX,
                          FILTERS_N_BOX, FILTERS_Y_BOX},
                         {3, 4, 5, 6, 7, 8}},  // "Q Blocks" unmarked: Q skipped, failed or not
        filter_walk_case{{FILTERS_ANY_CRC_BOX, FILTERS_K_BOX}, {3, 4, 5, 6, 7}},
        filter_walk_case{{FILTERS_K_BOX}, {4, 6}},  // a failed K needs both boxes
        filter_walk_case{{FILTERS_ANY_CRC_BOX, FILTERS_Y_BOX}, {3, 6, 7, 8}}));

struct shown_case {
    std::uint8_t byte0;
    const char* block_field;
    const char* crc_field;
};

class shown_types : public playback, public ::testing::WithParamInterface<shown_case> {};

TEST_P(shown_types, show_their_letter_or_cmd_and_their_stored_crc_state) {
    const shown_case& c = GetParam();
    write_blocks(temp / "ONE.DAT", {c.byte0});
    drop("ONE.DAT");
    EXPECT_EQ(panel_field(PANEL_BLOCK_FIELD), c.block_field);
    EXPECT_EQ(panel_field(PANEL_CRC_FIELD), c.crc_field);
    EXPECT_EQ(intake.message_block[0], c.byte0 & 0x7F);  // routed with the flag cleared
}

INSTANTIATE_TEST_SUITE_P(
    playback, shown_types,
    ::testing::Values(shown_case{'Q', "Q", "OK"}, shown_case{'Q' | 0x80, "Q", "Fail"},
                      shown_case{'K' | 0x80, "K", "Fail"}, shown_case{'Y', "Y", "OK"},
                      shown_case{'O', "Cmd", "OK"}, shown_case{'5', "Cmd", "OK"},
                      shown_case{0x80, "Cmd", "Fail"}, shown_case{'K', "K", "OK"},
                      shown_case{'L', "L", "OK"}, shown_case{'M', "M", "OK"},
                      shown_case{'N', "N", "OK"}, shown_case{'N' | 0x80, "N", "Fail"},
                      shown_case{'Y' | 0x80, "Y", "Fail"}, shown_case{'q', "Cmd", "OK"},
                      shown_case{'W', "Cmd", "OK"}, shown_case{0xFF, "Cmd", "Fail"}));

TEST_F(playback, a_flagged_q_block_is_decoded_normally) {
    write_blocks(temp / "FAIL.DAT", {'Q' | 0x80});
    drop("FAIL.DAT");
    EXPECT_EQ(intake.housekeeping_block[0], 'Q');
    EXPECT_EQ(intake.housekeeping_block[1], 1);
}

TEST_F(playback, the_serial_port_is_released_on_start_and_reopened_at_the_end) {
    ASSERT_TRUE(modem->dtr());
    ASSERT_TRUE(modem->rts());
    write_blocks(temp / "ONE.DAT", {'Q'});
    drop("ONE.DAT");
    EXPECT_FALSE(modem->dtr());
    EXPECT_FALSE(modem->rts());
    EXPECT_NE(get_comm_error(intake.comm_id, nullptr) & CE_MODE, 0);  // closed
    click(PLAYBACK_END_BUTTON);
    EXPECT_EQ(windows.playback_window, 0);
    EXPECT_EQ(playback_box(), 0);
    EXPECT_EQ(recording.playback_file, nullptr);
    EXPECT_TRUE(modem->dtr());
    EXPECT_TRUE(modem->rts());
    EXPECT_GE(intake.comm_id, 0);
    EXPECT_EQ(get_comm_error(intake.comm_id, nullptr) & CE_MODE, 0);
}

TEST_F(playback, the_end_button_closes_the_graph_and_the_box_leaves_it_open) {
    play_with_graph();
    ASSERT_NE(windows.graph_window, 0);
    const hwnd graph = windows.graph_window;
    user::click(windows.control_panel, PANEL_PLAYBACK_BOX);  // the box: the graph stays
    EXPECT_TRUE(is_window(graph));

    drop("ONE.DAT");
    click(PLAYBACK_GRAPH_BUTTON);  // shows the open graph, makes no second one
    EXPECT_EQ(windows.graph_window, graph);
    click(PLAYBACK_END_BUTTON);
    host.pump();
    EXPECT_FALSE(is_window(graph));
    EXPECT_EQ(windows.playback_window, 0);
}

namespace {
bool overlap(const rect& a, const rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
}  // namespace

TEST_F(playback, the_graph_opens_clear_of_playback_and_graph_restores_it_minimised) {
    play_with_graph();
    ASSERT_NE(windows.graph_window, 0);
    const hwnd graph = windows.graph_window;
    rect graph_rect, playback_rect, panel_rect;
    get_window_rect(graph, graph_rect);
    get_window_rect(windows.playback_window, playback_rect);
    get_window_rect(windows.control_panel, panel_rect);
    EXPECT_FALSE(overlap(graph_rect, playback_rect));
    EXPECT_FALSE(overlap(graph_rect, panel_rect));
    const rect area = get_work_area();
    EXPECT_GE(graph_rect.left, area.left);
    EXPECT_LE(graph_rect.right, area.right);
    EXPECT_LE(graph_rect.bottom, area.bottom);

    user::minimize(graph);
    ASSERT_TRUE(is_iconic(graph));
    click(PLAYBACK_GRAPH_BUTTON);
    EXPECT_FALSE(is_iconic(graph));
    EXPECT_TRUE(is_window_visible(graph));
    EXPECT_EQ(windows.graph_window, graph);
}

TEST_F(playback, a_second_drop_replaces_the_file_in_the_same_window) {
    write_blocks(temp / "FIRST.DAT", {'Q', 'Q', 'Q'});
    write_blocks(temp / "SECOND.DAT", {'K', 'M'});
    drop("FIRST.DAT");
    click(PLAYBACK_NEXT_BUTTON);
    const hwnd window = windows.playback_window;
    drop("SECOND.DAT");
    EXPECT_EQ(windows.playback_window, window);
    EXPECT_EQ(field(PLAYBACK_NAME_FIELD), "SECOND.DAT");
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), "2");
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "1");
    EXPECT_EQ(panel_field(PANEL_BLOCK_FIELD), "K");
    int playback_windows = 0;
    for (hwnd w : top_level_windows()) {
        playback_windows += get_window_text(w) == "Playback" ? 1 : 0;
    }
    EXPECT_EQ(playback_windows, 1);
}

TEST_F(playback, a_file_that_cannot_be_opened_is_reported) {
    drop("MISSING.DAT");
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text, "Unable to open the playback file.");
    EXPECT_EQ(host.message_boxes[0].caption, "File Error");
    EXPECT_EQ(host.message_boxes[0].style, MB_ICONEXCLAMATION);
    EXPECT_EQ(host.message_boxes[0].owner, windows.control_panel);
    EXPECT_EQ(windows.playback_window, 0);
    EXPECT_TRUE(modem->dtr());  // live input goes on
    fs::create_directory(temp / "DIR.DAT");
    drop("DIR.DAT");  // a directory is no playback file
    ASSERT_EQ(host.message_boxes.size(), 2u);
    EXPECT_EQ(host.message_boxes[1].text, "Unable to open the playback file.");
    EXPECT_EQ(windows.playback_window, 0);

    // While playing, the window stays without a file and the steps do nothing.
    write_blocks(temp / "ONE.DAT", {'Q', 'K'});
    drop("ONE.DAT");
    drop("MISSING.DAT");
    ASSERT_EQ(host.message_boxes.size(), 3u);
    ASSERT_NE(windows.playback_window, 0);
    EXPECT_EQ(recording.playback_file, nullptr);
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(panel_field(PANEL_BLOCK_FIELD), "Q");
}

// A FIFO (with or without a writer) or a device holds no blocks to step
// through and would block the program in its open or its first read: dropped
// on the panel or chosen in Select File, it is refused at once.
TEST_F(playback, a_fifo_or_a_device_is_refused_without_blocking) {
    ASSERT_EQ(mkfifo((temp / "nobody.DAT").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((temp / "writer.DAT").c_str(), 0600), 0);
    const int reader = ::open((temp / "writer.DAT").c_str(), O_RDONLY | O_NONBLOCK);
    const int writer = ::open((temp / "writer.DAT").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "Q", 1), 1);
    fs::create_symlink("/dev/zero", temp / "zero.DAT");
    for (const char* name : {"nobody.DAT", "writer.DAT", "zero.DAT"}) {
        SCOPED_TRACE(name);
        host.message_boxes.clear();
        drop(name);
        ASSERT_EQ(host.message_boxes.size(), 1u);
        EXPECT_EQ(host.message_boxes[0].text, "Unable to open the playback file.");
        EXPECT_EQ(host.message_boxes[0].caption, "File Error");
        EXPECT_EQ(windows.playback_window, 0);
    }
    host.message_boxes.clear();
    host.answer_next_modal([](hwnd dialog) {
        user::type_text(dialog, SELECT_FILE_NAME_FIELD, "nobody.DAT");
        user::click(dialog, IDOK);
    });
    user::click(windows.control_panel, PANEL_PLAYBACK_BOX);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text, "Unable to open the playback file.");
    EXPECT_EQ(windows.playback_window, 0);
    EXPECT_EQ(playback_box(), 0);
    EXPECT_TRUE(modem->dtr());  // live input goes on
    ::close(writer);
    ::close(reader);
}

TEST_F(playback, the_window_position_is_kept_and_the_filters_outlive_a_playback) {
    write_blocks(temp / "ONE.DAT", {'Q', 'M'});
    drop("ONE.DAT");
    user::move(windows.playback_window, 200, 150);
    rect r;
    ASSERT_TRUE(get_window_rect(windows.playback_window, r));
    EXPECT_EQ(positions.play.left, r.left);
    EXPECT_EQ(positions.play.top, r.top);
    choose_filters({FILTERS_ANY_CRC_BOX, FILTERS_L_BOX});
    click(PLAYBACK_END_BUTTON);
    drop("ONE.DAT");
    ASSERT_TRUE(get_window_rect(windows.playback_window, r));
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(recording.filter_flags, FILTER_ANY_CRC | FILTER_L);
    EXPECT_EQ(recording.playback_position, 0u);  // neither Q nor M passes
}

// The whole road: a pass logged from the modem, stopped, and played back.
TEST_F(playback, a_logged_pass_plays_back_block_by_block) {
    host.answer_next_modal([](hwnd dialog) {
        user::type_text(dialog, SELECT_FILE_NAME_FIELD, "PASS.DAT");
        user::click(dialog, IDOK);
    });
    user::click(windows.control_panel, PANEL_LOG_INPUT_BOX);
    ASSERT_NE(windows.logging_window, 0);
    for (std::uint8_t type : {'Q', 'K', 'M'}) {
        receive_block(make_block(type, type));
    }
    user::click(windows.control_panel, PANEL_LOG_INPUT_BOX);
    ASSERT_EQ(windows.logging_window, 0);
    const std::string live_bytes = panel_field(PANEL_BYTES_FIELD);
    ASSERT_NE(live_bytes, "");

    host.answer_next_modal([](hwnd dialog) {
        user::type_text(dialog, SELECT_FILE_NAME_FIELD, "PASS.DAT");
        user::click(dialog, IDOK);
    });
    user::click(windows.control_panel, PANEL_PLAYBACK_BOX);
    ASSERT_NE(windows.playback_window, 0);
    EXPECT_EQ(field(PLAYBACK_COUNT_FIELD), "3");
    EXPECT_EQ(panel_field(PANEL_BLOCK_FIELD), "Q");
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(panel_field(PANEL_BLOCK_FIELD), "K");
    EXPECT_EQ(intake.message_block[100], 'K');
    click(PLAYBACK_NEXT_BUTTON);
    EXPECT_EQ(panel_field(PANEL_BLOCK_FIELD), "M");
    EXPECT_EQ(field(PLAYBACK_POSITION_FIELD), "3");
    EXPECT_EQ(panel_field(PANEL_BYTES_FIELD), live_bytes);  // playback leaves "Bytes" alone
}

}  // namespace
}  // namespace recording_test
