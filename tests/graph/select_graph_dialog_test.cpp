// SPDX-License-Identifier: GPL-3.0-or-later
// The select-graph dialog, opened from the graph window's "&Load" command and
// answered as a user would.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "graph/select_graph_dialog.h"
#include "graph/wod_channels.h"
#include "graph_test_support.h"
#include "platform/messages.h"
#include "platform/user_actions.h"
#include "platform/window.h"
#include "recording/recording_state.h"
#include "resources/graph_menu_ids.h"
#include "resources/templates.h"
#include "support/template_checks.h"

namespace {

// Opens the select-graph dialog through the graph window's menu and answers it with scripts, then
// checks the list it offered and the graph state it left. Tests that need data write a playback
// file with play, then call choose or cancel, which both go through load: it queues one script for
// the next modal dialog, sends the command and pumps. The list is copied before the script runs,
// because the script normally closes the dialog. Positions in the list count from 0, while
// graph.selected_row for a channel is one higher.
class select_graph_test : public graph_test {
protected:
    void SetUp() override {
        // One graph window serves the whole test, so a second load acts on the graph that the
        // first one left.
        graph_test::SetUp();
        window = open_graph();
    }

    // Chooses "&Load" and runs `script` in the dialog; returns the list as
    // it was when the dialog opened.
    std::vector<std::string> load(const std::function<void(hwnd)>& script) {
        std::vector<std::string> entries;
        // The script is queued before the command is sent, because a modal dialog has to be
        // answered while it is still running. The lambda refers to locals of load, so the dialog
        // must have come and gone before load returns.
        host.answer_next_modal([&](hwnd dialog) {
            entries = find_window(get_dlg_item(dialog, SELECT_GRAPH_LIST))->items;
            script(dialog);
        });
        user::choose_menu_item(window, CMD_LOAD);
        // Handles what the choice left queued, such as the repaint, so that tests can look at the
        // drawn texts straight after load.
        host.pump();
        return entries;
    }
    // Selects first and then clicks OK, since OK without a selection leaves the dialog open.
    // Positions 0 to 41 are the channels, so choose(42) takes the first WOD set. The list returned
    // is the one from before the choice.
    std::vector<std::string> choose(int position) {
        return load([position](hwnd dialog) {
            user::select_entry(dialog, SELECT_GRAPH_LIST, position);
            user::click(dialog, IDOK);
        });
    }
    // Reads the list without changing the graph.
    std::vector<std::string> cancel() {
        return load([](hwnd dialog) { user::click(dialog, IDCANCEL); });
    }

    hwnd window = 0;
};

// Builds a set of 64 equal samples, the number tests expect to find plotted. Channel " 034" with
// label "A]B" is listed as "WOD Ch 034 [A]B]".
wod_set set_of(const char* channel, const char* label) {
    wod_set set;
    set.channel_field = channel;
    set.label = label;
    set.samples = std::vector<std::uint8_t>(64, 120);
    return set;
}

TEST(select_graph_template, dialog_20_and_menu_2_are_as_the_resources_give_them) {
    const dialog_template* t = zanvik_dialog(SELECT_GRAPH_DIALOG);
    ASSERT_NE(t, nullptr);
    expect_frame(*t, {"Select Graph", "", 0, 31, 66, 161, 108});
    // Compared whole, so an extra style bit such as a system menu fails too.
    EXPECT_EQ(t->style, WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_NOIDLEMSG) << "no system menu";
    expect_controls(*t, {
                            {101, control_kind::list_box, "", 6, 6, 106, 96},
                            {102, control_kind::shade, "", 3, 3, 112, 102},
                            {103, control_kind::shade, "", 119, 0, 1, 108},
                            {1, control_kind::picture_button, "OK", 123, 26, 32, 20},
                            {2, control_kind::picture_button, "Cancel", 123, 62, 32, 20},
                        });
    // The low 16 bits hold the list box's own styles. A sort style here would reorder the entries
    // and break the positions that the dialog's tests rely on.
    EXPECT_EQ(t->controls[0].style & 0xFFFF, LBS_NOTIFY) << "notify only, not sorted";
    EXPECT_EQ(t->controls[2].style & 0xF, 3u) << "style 3";

    const menu_template* m = zanvik_menu(GRAPH_MENU);
    ASSERT_NE(m, nullptr);
    // Flattens the two menu levels into one list, each popup's title followed by its items, so
    // that a single comparison covers order, ids, texts, separators and check marks. Item 111
    // becomes "111 Auto &Scale checked".
    std::vector<std::string> items;
    for (const menu_item& popup : m->items) {
        items.push_back(popup.text);
        for (const menu_item& item : popup.popup) {
            items.push_back(item.separator ? "-"
                                           : std::to_string(item.id) + " " + item.text +
                                                 (item.checked ? " checked" : ""));
        }
    }
    const std::vector<std::string> expected = {
        "&File",
        "101 &New",
        "102 &Open...",
        "103 &Save",
        "104 Save &as...",
        "-",
        "105 &Print...",
        "106 Page se&tup...",
        "107 P&rinter setup...",
        "-",
        "108 E&xit",
        "&Graph",
        "201 &Load",
        "109 &Append",
        "-",
        "111 Auto &Scale checked",
        "-",
        "112 &Trend...",
    };
    EXPECT_EQ(items, expected);
}

TEST_F(select_graph_test, lists_the_42_channels_in_table_order) {
    play({housekeeping_block(1, 0, 0, 0, 1, 0, 4, 100)});
    const std::vector<std::string> entries = cancel();
    // Stops the test on a wrong size, because the lines below index into the list.
    ASSERT_EQ(entries.size(), 42u);
    EXPECT_EQ(entries.front(), "Battery Volt");
    EXPECT_EQ(entries[4], "BCR O/P V");
    EXPECT_EQ(entries[14], "Sun Angle");
    EXPECT_EQ(entries.back(), "Temp - IHU");
    const window_record* list = nullptr;
    load([&](hwnd dialog) {
        list = find_window(get_dlg_item(dialog, SELECT_GRAPH_LIST));
        EXPECT_EQ(list->style & 0xFFFF, LBS_NOTIFY);
        user::click(dialog, IDCANCEL);
    });
}

TEST_F(select_graph_test, without_a_playback_file_only_the_channels_are_listed) {
    EXPECT_EQ(cancel().size(), 42u);
}

TEST_F(select_graph_test, lists_each_good_wod_set_once_in_file_order) {
    const wod_set a = set_of(" 034", "26/12/22 1030");
    const wod_set b = set_of(" 028", "26/12/22 1200");
    const wod_set c = set_of(" 036", "26/12/22 1300");
    test_block flagged = wod_block(c);
    // Sets bit 7 of byte 0, the mark of a failed block. Set c is in the file only in this form, so
    // it must not appear in the list.
    flagged[0] |= 0x80;
    // Set a comes three times, with other blocks in between, so comparing with just the previous
    // set would not be enough. The 42 channels plus a and b make 44 entries.
    play({housekeeping_block(1, 0, 0, 0, 1, 0, 4, 100), wod_block(a), wod_block(b), wod_block(a),
          flagged, wod_block(a)});
    const std::vector<std::string> entries = cancel();
    ASSERT_EQ(entries.size(), 44u);
    EXPECT_EQ(entries[42], "WOD Ch 034 [26/12/22 1030]");
    EXPECT_EQ(entries[43], "WOD Ch 028 [26/12/22 1200]");
}

TEST_F(select_graph_test, a_set_in_a_trailing_partial_block_is_neither_listed_nor_plotted) {
    const wod_set whole = set_of(" 034", "26/12/22 1030");
    wod_set cut = set_of(" 036", "26/12/22 1300");
    play({wod_block(whole)});
    // 500 bytes of a second set: all but its end orbit and MA.
    const test_block partial = wod_block(cut);
    // Appends to the file that play has just written, so the whole block stays in front of the
    // partial one.
    std::FILE* out = std::fopen((directory + "/T261222.DAT").c_str(), "ab");
    ASSERT_NE(out, nullptr);
    std::fwrite(partial.data(), 1, 500, out);
    // Closing flushes the bytes, so they are in the file before the dialog is opened.
    std::fclose(out);
    const std::vector<std::string> entries = cancel();
    ASSERT_EQ(entries.size(), 43u);
    EXPECT_EQ(entries[42], "WOD Ch 034 [26/12/22 1030]");
    choose(42);
    EXPECT_EQ(graph.samples.size(), 64u);
}

TEST_F(select_graph_test, the_search_for_a_listed_set_ignores_case) {
    play({wod_block(set_of(" 034", "pass one     ")), wod_block(set_of(" 034", "PASS ONE     "))});
    const std::vector<std::string> entries = cancel();
    ASSERT_EQ(entries.size(), 43u);
    // The first spelling in the file is the one kept.
    EXPECT_EQ(entries[42], "WOD Ch 034 [pass one     ]");
}

// "Listed once" is the list box's search for an entry that begins with the
// text: a set whose entry begins one already listed is not listed again.
TEST_F(select_graph_test, a_set_whose_entry_begins_a_listed_one_is_not_listed_again) {
    // The second entry, "WOD Ch 034 [a]", begins the listed "WOD Ch 034 [A]B]" when case is
    // ignored, so it is dropped. "WOD Ch 034 [A]C]" begins no listed entry and is added, giving 42
    // + 2. Order matters: had "a" come first, all three would be listed, because a longer entry
    // does not begin a shorter one.
    play({wod_block(set_of(" 034", "A]B")), wod_block(set_of(" 034", "a")),
          wod_block(set_of(" 034", "A]C"))});
    const std::vector<std::string> entries = cancel();
    ASSERT_EQ(entries.size(), 44u);
    EXPECT_EQ(entries[42], "WOD Ch 034 [A]B]");
    EXPECT_EQ(entries[43], "WOD Ch 034 [A]C]");
}

TEST_F(select_graph_test, a_channel_name_selects_its_row_in_housekeeping_mode) {
    play({housekeeping_block(1, 0, 0, 0, 1, 0, 4, 100),
          housekeeping_block(1, 0, 1, 0, 1, 1, 4, 120)});
    choose(0);
    EXPECT_EQ(graph.selected_row, 1);
    EXPECT_EQ(graph.wod_mode, 0);
    EXPECT_EQ(graph.samples.size(), 2u);
    // Shows that OK closed the dialog; one left open would have been cancelled by the host and
    // counted here.
    EXPECT_EQ(host.unanswered_modals, 0);
    // The extraction asked for a repaint, which pump did.
    EXPECT_FALSE(find_window(window)->invalid);
    bool titled = false;
    for (const auto& t : host.surface.texts) {
        titled = titled || t.value == "Battery Volt";
    }
    EXPECT_TRUE(titled);
}

TEST_F(select_graph_test, a_wod_entry_selects_wod_mode_and_the_blocks_channel) {
    const wod_set a = set_of(" 034", "26/12/22 1030");
    play({wod_block(a)});
    choose(42);
    EXPECT_EQ(graph.wod_mode, 1);
    // The row comes from the channel in the set's block, not from the list position, which is 42
    // here.
    EXPECT_EQ(graph.selected_row, 19);  // channel 34, "Temp - Pan 1"
    EXPECT_EQ(graph.samples.size(), 64u);
    EXPECT_EQ(host.unanswered_modals, 0);
}

TEST_F(select_graph_test, every_listed_channel_plots_its_own_byte_name_unit_and_limits) {
    // Main frame byte n holds 100 + n in the first block and 50 + n in the
    // second, so each sample names the byte it came from.
    test_block first = housekeeping_block(1, 0, 0, 0, 1, 0, 0, 0);
    test_block second = housekeeping_block(1, 0, 1, 0, 1, 1, 0, 0);
    // The largest value is 100 + 72 = 172, so each one fits in a byte. Channel 34, for example,
    // must give the samples 134 and 84.
    for (unsigned n = 2; n <= 72; ++n) {
        first[384 + n] = static_cast<std::uint8_t>(100 + n);
        second[384 + n] = static_cast<std::uint8_t>(50 + n);
    }
    play({first, second});
    // With auto scale off, the limits drawn are the channel's own from the table and do not follow
    // the samples.
    graph.auto_scale = 0;
    for (int position = 0; position < 42; ++position) {
        // The table row is one above the list position: position 0 is row 1.
        const wod_channel& row = wod_channels[position + 1];
        // Drops the texts drawn for the previous channel, which would otherwise be collected again
        // below.
        host.surface.clear();
        const std::vector<std::string> entries = choose(position);
        SCOPED_TRACE(row.name);
        ASSERT_EQ(entries.size(), 42u);
        EXPECT_EQ(entries[static_cast<std::size_t>(position)], row.name);
        EXPECT_EQ(graph.selected_row, position + 1);
        ASSERT_EQ(graph.samples.size(), 2u);
        EXPECT_EQ(graph.samples[0].raw, 100 + row.channel);
        EXPECT_EQ(graph.samples[1].raw, 50 + row.channel);
        char high[16], low[16];
        // The width of 4 pads short numbers on the left, so a limit of 5 is expected as " 5.0".
        std::snprintf(high, sizeof high, "%4.1f", static_cast<double>(row.max));
        std::snprintf(low, sizeof low, "%4.1f", static_cast<double>(row.min));
        std::vector<std::string> margin;
        bool titled = false;
        for (const auto& t : host.surface.texts) {
            titled = titled || (t.value == row.name && t.area.top == 5);
            // Texts starting at x 5 are the left margin's. They are collected in drawing order, so
            // the comparison below also fixes the order of unit, high limit and low limit.
            if (t.area.left == 5) {
                margin.push_back(t.value);
            }
        }
        EXPECT_TRUE(titled);
        EXPECT_EQ(margin, (std::vector<std::string>{row.unit, high, low}));
    }
}

TEST_F(select_graph_test, ok_without_a_selection_keeps_the_dialog_open) {
    play({housekeeping_block(1, 0, 0, 0, 1, 0, 4, 100)});
    bool stayed_open = false;
    load([&](hwnd dialog) {
        user::click(dialog, IDOK);
        // Looked up inside the script, since the dialog no longer exists once load returns.
        stayed_open = is_window(dialog);
        user::double_click_entry(dialog, SELECT_GRAPH_LIST, 3);  // ignored too
        stayed_open = stayed_open && is_window(dialog);
        // Ends the dialog from the script, so that the host does not have to cancel it.
        user::click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(stayed_open);
    EXPECT_EQ(graph.selected_row, NO_ROW);
    EXPECT_TRUE(graph.samples.empty());
}

TEST_F(select_graph_test, cancel_keeps_the_graph) {
    play({housekeeping_block(1, 0, 0, 0, 1, 0, 4, 100),
          housekeeping_block(1, 0, 1, 0, 1, 1, 4, 120)});
    choose(4);  // "BCR O/P V"
    ASSERT_EQ(graph.samples.size(), 2u);
    load([](hwnd dialog) {
        user::select_entry(dialog, SELECT_GRAPH_LIST, 17);
        user::click(dialog, IDCANCEL);
    });
    // Still row 5 from position 4; selecting position 17 has no effect until OK is clicked.
    EXPECT_EQ(graph.selected_row, 5);
    EXPECT_EQ(graph.samples.size(), 2u);
    EXPECT_EQ(host.unanswered_modals, 0);
}

TEST_F(select_graph_test, a_choice_drops_the_old_samples_even_when_it_finds_nothing) {
    const wod_set a = set_of(" 034", "26/12/22 1030");
    play({wod_block(a)});
    choose(42);
    ASSERT_EQ(graph.samples.size(), 64u);
    // The mode does change to housekeeping, but as no sample is found the row ends as NO_ROW
    // rather than 1.
    choose(0);  // no housekeeping block in the file
    EXPECT_TRUE(graph.samples.empty());
    EXPECT_EQ(graph.selected_row, NO_ROW);
    EXPECT_EQ(graph.wod_mode, 0);
}

}  // namespace
