// SPDX-License-Identifier: GPL-3.0-or-later
// The Trend window on the headless host, driven as a user drives it: it
// opens on the last pass, each plot column is a line from its minimum to its
// maximum (a one-sample spike reaches the top), a gap in reception is left
// empty, the wheel zooms about the pointer, a dragged rectangle zooms to its
// span, a drag with the right button pans, the pointer reads out its column,
// "&Span" and "&Channel" change what is shown, and the channel list and the
// typed span choose it, refusing times they cannot read.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "archive/archive_series.h"
#include "archive/archive_store.h"
#include "archive_support.h"
#include "headless/headless_host.h"
#include "platform/host.h"
#include "platform/messages.h"
#include "platform/user_actions.h"
#include "platform/window.h"
#include "resources/trend_choice_ids.h"
#include "resources/trend_menu_ids.h"
#include "support/app_test.h"
#include "trend/trend_paint.h"
#include "trend/trend_window.h"

namespace {

using namespace archive_test;

constexpr std::int64_t PASS_MS = 1767225600000 + 3'600'000;  // 2026-01-01 01:00
constexpr std::int64_t DAY_EPOCH_S = 252460800;

archived_block housekeeping(std::int64_t time_ms, std::uint8_t raw, std::uint32_t serial) {
    archived_block block;
    block.bytes[0] = 'Q';
    const std::int64_t since = time_ms / 1000 - DAY_EPOCH_S;
    block.bytes[492] = static_cast<std::uint8_t>((since / 86400) & 0xFF);
    block.bytes[493] = static_cast<std::uint8_t>((since / 86400) >> 8);
    block.bytes[491] = static_cast<std::uint8_t>(since % 86400 / 3600);
    block.bytes[490] = static_cast<std::uint8_t>(since % 3600 / 60);
    block.bytes[489] = static_cast<std::uint8_t>(since % 60);
    block.bytes[384 + 34] = raw;  // "Temp - Pan 1"
    std::copy(reinterpret_cast<const std::uint8_t*>(&serial),
              reinterpret_cast<const std::uint8_t*>(&serial) + 4, block.bytes.begin() + 10);
    block.station = "north";
    block.source_name = "crafted";
    block.time_ms = time_ms / 1000 * 1000;
    block.fields.resize(field_column_names().size());
    for (archived_field& f : block.fields) {
        f.value = NAN;
    }
    return block;
}

class trend_window_test : public app_test {
protected:
    void SetUp() override {
        app_test::SetUp();
        std::string error;
        ASSERT_TRUE(target.start(error)) << error;
        // A 20-minute pass, a block a second at raw 130, one spike of 250 at
        // minute 5, nothing from minute 12 to 15.
        const std::unique_ptr<archive_store> store = archive_store::open(target.location(), true);
        std::vector<archived_block> blocks;
        for (int s = 0; s < 20 * 60; ++s) {
            if (s >= 12 * 60 && s < 15 * 60) {
                continue;
            }
            blocks.push_back(housekeeping(PASS_MS + s * 1000LL, s == 300 ? 250 : 130,
                                          static_cast<std::uint32_t>(s)));
        }
        store->add_blocks(blocks);
        set_host(&host);
        ASSERT_TRUE(open_trend_window(target.location(), "Temp - Pan 1"));
        window = trend_window_handle();
        ASSERT_NE(window, 0);
        user::resize(window, 700, 400);
        repaint();
    }
    void TearDown() override {
        destroy_trend_window();
        set_host(nullptr);
        app_test::TearDown();
    }
    void repaint() {
        host.surface.clear();
        invalidate(window, true);
        host.pump();
    }
    trend_layout plot() const {
        rect client;
        get_client_rect(window, client);
        return layout_trend(client.width(), client.height());
    }
    // The vertical lines drawn in the plot, by column.
    std::vector<int> columns_with_lines() const {
        std::vector<int> xs;
        for (const auto& l : host.surface.lines) {
            if (l.from.x == l.to.x && l.from.x >= plot().left && l.from.x < plot().right &&
                l.from.y > plot().top && l.to.y > plot().top && l.from.y < plot().bottom) {
                xs.push_back(l.from.x);
            }
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        return xs;
    }
    int topmost_y() const {
        int top = 1 << 20;
        for (const auto& l : host.surface.lines) {
            if (l.from.x >= plot().left && l.from.x < plot().right && l.from.y > plot().top) {
                top = std::min({top, l.from.y, l.to.y});
            }
        }
        return top;
    }
    // A text drawn that holds each of the parts, in order.
    ::testing::AssertionResult drew_text(const std::vector<std::string>& parts) const {
        std::string drawn;
        for (const auto& t : host.surface.texts) {
            std::size_t at = 0;
            for (const std::string& part : parts) {
                at = at == std::string::npos ? at : t.value.find(part, at);
            }
            if (at != std::string::npos) {
                return ::testing::AssertionSuccess();
            }
            drawn += "\n  " + t.value;
        }
        return ::testing::AssertionFailure() << "no such text; drawn:" << drawn;
    }
    ::testing::AssertionResult drew_text_starting(const std::string& start) const {
        std::string drawn;
        for (const auto& t : host.surface.texts) {
            if (t.value.rfind(start, 0) == 0) {
                return ::testing::AssertionSuccess();
            }
            drawn += "\n  " + t.value;
        }
        return ::testing::AssertionFailure() << "no text starting " << start << "; drawn:" << drawn;
    }

    archive_target target{backend::sqlite};
    headless_host host;
    hwnd window = 0;
};

TEST_F(trend_window_test, the_last_pass_shows_its_spike_and_its_gap) {
    EXPECT_TRUE(drew_text_starting("Temp - Pan 1 [deg C]   2026-01-01 01:00:00"));
    const std::vector<int> xs = columns_with_lines();
    ASSERT_GT(xs.size(), 300u);
    // The spike: one sample among 1,020 reaches the plot's top band.
    EXPECT_LT(topmost_y(), plot().top + (plot().bottom - plot().top) / 10);
    // The gap: the columns of minutes 12 to 15 (of 20) draw nothing.
    const int width = plot().width();
    const int gap_from = plot().left + width * 12 / 20 + 2;
    const int gap_to = plot().left + width * 15 / 20 - 2;
    EXPECT_TRUE(
        std::none_of(xs.begin(), xs.end(), [&](int x) { return x > gap_from && x < gap_to; }));
}

TEST_F(trend_window_test, wheel_rectangle_pointer_span_and_channel_act_as_a_user_expects) {
    const trend_layout p = plot();
    // The pointer over the spike's column reads its range out.
    const int spike_x = p.left + p.width() * 5 / 20;
    user::move_mouse(window, spike_x, (p.top + p.bottom) / 2, false);
    host.surface.clear();
    host.pump();
    // Its column reaches the spike: (250 - 120) / 1.71 degrees.
    EXPECT_TRUE(drew_text({"2026-01-01 01:0", " 76.023"})) << "the spike's column";

    // A notch of the wheel halves the span about the pointer (at 01:05).
    user::turn_wheel(window, spike_x, (p.top + p.bottom) / 2, 1);
    repaint();
    EXPECT_TRUE(drew_text({"Temp - Pan 1 [deg C]   2026-01-01 01:02:2", " to 2026-01-01 01:12:2"}));

    // A rectangle from a quarter to the middle zooms to that span.
    user::press_mouse(window, p.left + p.width() / 4, p.top + 10);
    user::move_mouse(window, p.left + p.width() / 2, p.bottom - 10, true);
    user::release_mouse(window, p.left + p.width() / 2, p.bottom - 10);
    repaint();
    EXPECT_TRUE(drew_text({"Temp - Pan 1 [deg C]   2026-01-01 01:04:5", " to 2026-01-01 01:07:2"}));

    user::choose_menu_item(window, CMD_TREND_ALL);
    repaint();
    EXPECT_TRUE(drew_text({"Temp - Pan 1 [deg C]   2026-01-01 01:00:00 to 2026-01-01 01:19:59"}));
    user::choose_menu_item(window, CMD_TREND_NEXT);
    repaint();
    EXPECT_TRUE(drew_text_starting("Temp - Pan 3 [deg C]"));
}

// The index of a series in the channel list (every series, in order).
int list_index_of(const std::string& name) {
    const std::vector<archive_series>& series = all_series();
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (series[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST_F(trend_window_test, a_right_button_drag_pans_with_the_pointer) {
    const trend_layout p = plot();
    const int y = (p.top + p.bottom) / 2;
    user::press_right_mouse(window, p.left + p.width() / 4, y);
    // Dragged right by a quarter of the plot: the span goes back five of its
    // twenty minutes, shown while the button is still held.
    user::move_mouse_right_held(window, p.left + p.width() / 2, y);
    repaint();
    EXPECT_TRUE(drew_text({"Temp - Pan 1 [deg C]   2026-01-01 00:55:0", " to 2026-01-01 01:14:5"}));
    // And back to where it began, the button let go there.
    user::move_mouse_right_held(window, p.left + p.width() / 3, y);
    user::release_right_mouse(window, p.left + p.width() / 4, y);
    repaint();
    EXPECT_TRUE(drew_text({"Temp - Pan 1 [deg C]   2026-01-01 01:00:00 to 2026-01-01 01:19:59"}));
    // The pointer moving afterwards pans no more.
    user::move_mouse(window, p.left + p.width() - 5, y, false);
    repaint();
    EXPECT_TRUE(drew_text({"Temp - Pan 1 [deg C]   2026-01-01 01:00:00 to 2026-01-01 01:19:59"}));
}

TEST_F(trend_window_test, the_channel_list_and_a_typed_span_choose_what_is_shown) {
    host.answer_next_modal([&](hwnd dialog) {
        EXPECT_EQ(get_window_text(dialog), "Trend Channel and Span");
        EXPECT_EQ(send_dlg_item_message(dialog, TREND_CHOICE_LIST, LB_GETCOUNT, 0, 0),
                  static_cast<lresult>(all_series().size()));
        EXPECT_EQ(send_dlg_item_message(dialog, TREND_CHOICE_LIST, LB_GETCURSEL, 0, 0),
                  list_index_of("Temp - Pan 1"));
        EXPECT_EQ(get_dlg_item_text(dialog, TREND_CHOICE_FROM), "2026-01-01T01:00:00Z");
        user::select_entry(dialog, TREND_CHOICE_LIST, list_index_of("Temp - Pan 3"));
        user::type_text(dialog, TREND_CHOICE_FROM, "2026-01-01T01:05");
        user::type_text(dialog, TREND_CHOICE_TO, "2026-01-01T01:10:30Z");
        user::click(dialog, IDOK);
    });
    user::choose_menu_item(window, CMD_TREND_CHOOSE);
    repaint();
    EXPECT_EQ(host.unanswered_modals, 0);
    EXPECT_TRUE(
        drew_text_starting("Temp - Pan 3 [deg C]   2026-01-01 01:05:00 to 2026-01-01 01:10:30"));

    // What cannot be read is named, the dialog stays open, and Cancel
    // leaves the view as it was.
    const struct {
        const char* from;
        const char* to;
        const char* message;
    } refused[] = {
        {"the first of March", "2026-01-01T01:10",
         "Cannot read the from time \"the first of March\""},
        {"2026-01-01T01:05", "2026-13-01", "Cannot read the to time \"2026-13-01\""},
        {"2026-01-01T01:10", "2026-01-01T01:05", "The span must end after it begins."},
    };
    for (const auto& c : refused) {
        host.message_boxes.clear();
        host.answer_next_modal([&](hwnd dialog) {
            user::select_entry(dialog, TREND_CHOICE_LIST, list_index_of("Battery Volt"));
            user::type_text(dialog, TREND_CHOICE_FROM, c.from);
            user::type_text(dialog, TREND_CHOICE_TO, c.to);
            user::click(dialog, IDOK);
            EXPECT_TRUE(is_window_visible(dialog)) << c.from;
            user::click(dialog, IDCANCEL);
        });
        user::choose_menu_item(window, CMD_TREND_FROM_TO);
        ASSERT_EQ(host.message_boxes.size(), 1u) << c.from;
        EXPECT_NE(host.message_boxes[0].text.find(c.message), std::string::npos)
            << host.message_boxes[0].text;
        repaint();
        EXPECT_TRUE(
            drew_text_starting("Temp - Pan 3 [deg C]   2026-01-01 01:05:00 to 2026-01-01 01:10:30"))
            << c.from;
    }
    EXPECT_EQ(host.unanswered_modals, 0);
}

}  // namespace
