// The select-graph dialog, opened from the graph window's "&Load" command and
// answered as a user would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "graph/select_graph_dialog.h"
#include "graph_test_support.h"
#include "platform/messages.h"
#include "platform/user_actions.h"
#include "platform/window.h"
#include "recording/recording_state.h"

namespace {

class select_graph_test : public graph_test {
protected:
    void SetUp() override {
        graph_test::SetUp();
        window = open_graph();
    }

    // Chooses "&Load" and runs `script` in the dialog; returns the list as
    // it was when the dialog opened.
    std::vector<std::string> load(const std::function<void(hwnd)>& script) {
        std::vector<std::string> entries;
        host.answer_next_modal([&](hwnd dialog) {
            entries = find_window(get_dlg_item(dialog, SELECT_GRAPH_LIST))->items;
            script(dialog);
        });
        user::choose_menu_item(window, CMD_LOAD);
        host.pump();
        return entries;
    }
    std::vector<std::string> choose(int position) {
        return load([position](hwnd dialog) {
            user::select_entry(dialog, SELECT_GRAPH_LIST, position);
            user::click(dialog, IDOK);
        });
    }
    std::vector<std::string> cancel() {
        return load([](hwnd dialog) { user::click(dialog, IDCANCEL); });
    }

    hwnd window = 0;
};

wod_set set_of(const char* channel, const char* label) {
    wod_set set;
    set.channel_field = channel;
    set.label = label;
    set.samples = std::vector<std::uint8_t>(64, 120);
    return set;
}

TEST_F(select_graph_test, lists_the_42_channels_in_table_order) {
    play({housekeeping_block(1, 0, 0, 0, 1, 0, 4, 100)});
    const std::vector<std::string> entries = cancel();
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
    flagged[0] |= 0x80;
    play({housekeeping_block(1, 0, 0, 0, 1, 0, 4, 100), wod_block(a), wod_block(b), wod_block(a),
          flagged, wod_block(a)});
    const std::vector<std::string> entries = cancel();
    ASSERT_EQ(entries.size(), 44u);
    EXPECT_EQ(entries[42], "WOD Ch 034 [26/12/22 1030]");
    EXPECT_EQ(entries[43], "WOD Ch 028 [26/12/22 1200]");
}

TEST_F(select_graph_test, the_search_for_a_listed_set_ignores_case) {
    play({wod_block(set_of(" 034", "pass one     ")), wod_block(set_of(" 034", "PASS ONE     "))});
    const std::vector<std::string> entries = cancel();
    ASSERT_EQ(entries.size(), 43u);
    EXPECT_EQ(entries[42], "WOD Ch 034 [pass one     ]");
}

TEST_F(select_graph_test, a_channel_name_selects_its_row_in_housekeeping_mode) {
    play({housekeeping_block(1, 0, 0, 0, 1, 0, 4, 100),
          housekeeping_block(1, 0, 1, 0, 1, 1, 4, 120)});
    choose(0);
    EXPECT_EQ(graph.selected_row, 1);
    EXPECT_EQ(graph.wod_mode, 0);
    EXPECT_EQ(graph.samples.size(), 2u);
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
    EXPECT_EQ(graph.selected_row, 19);  // channel 34, "Temp - Pan 1"
    EXPECT_EQ(graph.samples.size(), 64u);
    EXPECT_EQ(host.unanswered_modals, 0);
}

TEST_F(select_graph_test, ok_without_a_selection_keeps_the_dialog_open) {
    play({housekeeping_block(1, 0, 0, 0, 1, 0, 4, 100)});
    bool stayed_open = false;
    load([&](hwnd dialog) {
        user::click(dialog, IDOK);
        stayed_open = is_window(dialog);
        user::double_click_entry(dialog, SELECT_GRAPH_LIST, 3);  // ignored too
        stayed_open = stayed_open && is_window(dialog);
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
    EXPECT_EQ(graph.selected_row, 5);
    EXPECT_EQ(graph.samples.size(), 2u);
    EXPECT_EQ(host.unanswered_modals, 0);
}

TEST_F(select_graph_test, a_choice_drops_the_old_samples_even_when_it_finds_nothing) {
    const wod_set a = set_of(" 034", "26/12/22 1030");
    play({wod_block(a)});
    choose(42);
    ASSERT_EQ(graph.samples.size(), 64u);
    choose(0);  // no housekeeping block in the file
    EXPECT_TRUE(graph.samples.empty());
    EXPECT_EQ(graph.selected_row, NO_ROW);
    EXPECT_EQ(graph.wod_mode, 0);
}

}  // namespace
