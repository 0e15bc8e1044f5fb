// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>
#include <utility>
#include <vector>

#include "display_fixture.h"
#include "displays/decoders.h"
#include "platform/messages.h"
#include "platform/user_actions.h"
#include "resources/navigation_ids.h"
#include "resources/power_ids.h"
#include "resources/status_ids.h"
#include "resources/temperature_ids.h"
#include "shell/control_panel.h"

namespace {

using decode_pass = display_test;

TEST_F(decode_pass, events_switch_redraws_every_open_window_from_the_events_frame) {
    const hwnd temperature = open_temperature();
    const hwnd navigation = open_navigation();
    const hwnd power = open_power();
    const hwnd status = open_status();
    set_frame({{46, 120}, {74, 1}, {23, 16}, {102, 7}});
    // Each byte differs between the two frames, so a window that went on reading the wrong one
    // would show it. Byte 46, for example, gives 0.0 from 120 and 78.9 from 255.
    set_frame({{46, 255}, {74, 2}, {23, 255}, {102, 8}}, EVENTS_FRAME_BASE);
    decode_housekeeping();
    // Padding is part of the expected text: "  24" and "5825" both fill four places.
    EXPECT_EQ(text(temperature, TEMP_TOP), "  0.0");
    EXPECT_EQ(text(navigation, NAV_SPIN_COUNT), "1");
    EXPECT_EQ(text(power, POWER_BCR_OUT_CURRENT), "  24");
    EXPECT_EQ(text(status, STATUS_ORBIT), "7");

    // What the control panel does when "Events" is ticked.
    displays.frame_base = EVENTS_FRAME_BASE;
    // The bytes have not changed since the first decode; only the base has, and this second pass
    // is what rewrites the open windows.
    decode_housekeeping();
    EXPECT_EQ(text(temperature, TEMP_TOP), " 78.9");
    EXPECT_EQ(text(navigation, NAV_SPIN_COUNT), "2");
    EXPECT_EQ(text(power, POWER_BCR_OUT_CURRENT), "5825");
    EXPECT_EQ(text(status, STATUS_ORBIT), "8");
}

TEST_F(decode_pass, a_window_opened_after_the_switch_shows_the_events_frame) {
    set_frame({{46, 255}}, EVENTS_FRAME_BASE);
    displays.frame_base = EVENTS_FRAME_BASE;
    decode_housekeeping();  // nothing open: nothing to write
    // The helper only creates the window and records its handle; the text comes from the next
    // decode.
    const hwnd temperature = open_temperature();
    decode_housekeeping();
    EXPECT_EQ(text(temperature, TEMP_TOP), " 78.9");
}

// Only the Status window is open, so its sun angle, battery voltage and net charge must be worked
// out without the Navigation and Power windows that also show them.
TEST_F(decode_pass, closed_windows_leave_the_status_fields_they_feed_working) {
    const hwnd status = open_status();
    set_frame({{71, 0}, {72, 64}, {4, 200}, {23, 115}, {7, 50}, {15, 40}, {11, 30}});
    decode_housekeeping();
    expect_fields(status,
                  {{STATUS_SUN_ANGLE, "50.8"}, {STATUS_VBAT, "15.1"}, {STATUS_BAT_NET, "1383.4"}});
    // Bytes 7, 15 and 11 keep their values, because set_frame() writes only what it is given.
    // Swapping bytes 71 and 72 turns the sun angle from 50.8 to -50.8, and lowering byte 23 from
    // 115 to 15 takes 2427.0 off the net charge: 1383.4 becomes -1043.6.
    set_frame({{71, 64}, {72, 0}, {4, 10}, {23, 15}});
    decode_housekeeping();
    expect_fields(
        status, {{STATUS_SUN_ANGLE, "-50.8"}, {STATUS_VBAT, " 0.0"}, {STATUS_BAT_NET, "-1043.6"}});
}

// A value that two windows show is the same text in both, whatever the frame.
TEST_F(decode_pass, values_shown_in_two_windows_agree) {
    const hwnd navigation = open_navigation();
    const hwnd power = open_power();
    const hwnd status = open_status();
    // Each row pairs the control in the window that owns the value with the Status control that
    // repeats it.
    const struct {
        const char* name;
        hwnd source;
        int source_id;
        int status_id;
    } shared[] = {
        {"sun angle", navigation, NAV_SUN_ANGLE, STATUS_SUN_ANGLE},
        {"battery voltage", power, POWER_BATTERY_VOLTAGE, STATUS_VBAT},
        {"battery charge", power, POWER_BAT_CH_CURRENT, STATUS_BAT_NET},
    };
    // The empty first entry stands for a block of zeros.
    const std::vector<std::vector<std::pair<int, int>>> frames = {
        {},
        {{71, 0}, {72, 64}, {4, 200}, {23, 115}, {7, 50}, {15, 40}, {11, 30}},
        {{71, 64}, {72, 0}, {4, 10}, {23, 15}, {15, 255}, {11, 255}},
        {{71, 200}, {72, 17}, {4, 255}, {23, 255}, {7, 0}},
    };
    for (std::size_t f = 0; f < frames.size(); ++f) {
        // Clears the whole block so that no byte of the previous entry carries over. The bytes are
        // then stored by hand, as set_frame() takes an initializer list and not a vector.
        std::memset(intake.housekeeping_block, 0, sizeof intake.housekeeping_block);
        for (const auto& [n, value] : frames[f]) {
            intake.housekeeping_block[MAIN_FRAME_BASE + n] = static_cast<std::uint8_t>(value);
        }
        decode_housekeeping();
        for (const auto& value : shared) {
            // Two controls that were never written would also agree, so an empty text has to fail
            // first.
            EXPECT_FALSE(text(status, value.status_id).empty()) << value.name << ", frame " << f;
            EXPECT_EQ(text(status, value.status_id), text(value.source, value.source_id))
                << value.name << ", frame " << f;
        }
    }
}

// The Status window's transmit power is the active transponder's, which the
// Power window shows in that transponder's row.
TEST_F(decode_pass, transmit_power_shows_in_the_active_transponders_power_row) {
    const hwnd power = open_power();
    const hwnd status = open_status();
    // The two highest bits of byte 98 vary here: 0x00 and 0x40 expect the B row, 0x80 the L row.
    const struct {
        int mode_byte;
        int power_row;
    } cases[] = {{0x00, POWER_B_TX_POWER}, {0x40, POWER_B_TX_POWER}, {0x80, POWER_L_TX_POWER}};
    for (const auto& c : cases) {
        set_frame({{98, c.mode_byte}, {1, 40}, {32, 187}});
        decode_housekeeping();
        EXPECT_EQ(text(power, c.power_row), text(status, STATUS_TX_PWR)) << "mode " << c.mode_byte;
    }
}

// The Status window shows the transmit power too; with it closed, the Power window must still get
// its own.
TEST_F(decode_pass, closed_status_window_leaves_b_tx_working) {
    const hwnd power = open_power();
    set_frame({{32, 187}});
    decode_housekeeping();
    EXPECT_EQ(text(power, POWER_B_TX_POWER), " 5.6");
}

TEST_F(decode_pass, bytes_outside_the_frame_map_change_nothing) {
    const hwnd status = open_status();
    const hwnd navigation = open_navigation();
    const hwnd power = open_power();
    const hwnd temperature = open_temperature();
    // Decodes the empty block first, so that the snapshot holds decoded texts and not the
    // template's.
    decode_housekeeping();
    // Takes the text of every child control, labels included, in a fixed order of windows and
    // children, so two snapshots can be compared as plain lists.
    auto snapshot = [&] {
        std::vector<std::string> texts;
        for (hwnd w : {status, navigation, power, temperature}) {
            for (hwnd control : find_window(w)->children) {
                texts.push_back(get_window_text(control));
            }
        }
        return texts;
    };
    const auto before = snapshot();
    // These are offsets from the start of the block, while the next list counts from
    // MAIN_FRAME_BASE.
    for (int offset : {29, 40, 63, 69, 70, 71, 77, 78, 79, 85, 200, 255}) {
        intake.housekeeping_block[offset] = 0x5A;
    }
    // Frame positions that no decoder may use. A decoder that starts to read one would see 0x5A in
    // place of 0, and the position then has to leave this list.
    for (int n : {3,  5,  9,  13, 17, 19, 21, 25, 40,  52,  55,  59,
                  63, 66, 73, 76, 87, 93, 95, 99, 100, 104, 110, 125}) {
        intake.housekeeping_block[MAIN_FRAME_BASE + n] = 0x5A;
    }
    decode_housekeeping();
    EXPECT_EQ(snapshot(), before);
}

// A stand-in control panel with the four display boxes, so that the windows'
// ticks can be seen without the real panel (which opens the serial port).
const dialog_template stand_in_panel = {
    .number = 1,
    .caption = "panel",
    .font_name = "",
    .font_size = 0,
    .x = 0,
    .y = 0,
    .width = 100,
    .height = 60,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION,
    .controls =
        {
            {PANEL_NAV_BOX, control_kind::auto_check_box, "Nav", 2, 2, 40, 10, WS_VISIBLE},
            {PANEL_POWER_BOX, control_kind::auto_check_box, "Power", 2, 12, 40, 10, WS_VISIBLE},
            {PANEL_TEMP_BOX, control_kind::auto_check_box, "Temp", 2, 22, 40, 10, WS_VISIBLE},
            {PANEL_STATUS_BOX, control_kind::auto_check_box, "Status", 2, 32, 40, 10, WS_VISIBLE},
        },
};
const dialog_template* with_stand_in_panel(int number) {
    return number == 1 ? &stand_in_panel : zanvik_dialog(number);
}
// Returning 0 tells the dialog that the message was not handled, which leaves the check boxes to
// their standard behaviour.
lresult stand_in_panel_proc(hwnd, unsigned, wparam, lparam) {
    return 0;
}

// Adds a recorded control panel to the display fixture, which otherwise opens windows with none.
class display_window : public display_test {
protected:
    void SetUp() override {
        display_test::SetUp();
        // Must come before create_dialog(), which looks up template 1 through this source.
        set_template_source(with_stand_in_panel, zanvik_menu);
        windows.control_panel = create_dialog(1, 0, stand_in_panel_proc);
        ASSERT_NE(windows.control_panel, 0);
    }
    // BM_GETCHECK answers 1 for a ticked box and 0 for a clear one.
    int box(int id) const {
        return send_dlg_item_message(windows.control_panel, id, BM_GETCHECK, 0, 0);
    }
};

// Without saved places the windows are set out beside the control panel, each
// clear of the panel and of those opened before it, wholly on the screen.
TEST_F(display_window, opening_ticks_the_panel_box_and_lays_the_window_out_beside_the_panel) {
    // The order matters: each window is laid out around those already open, and the checks at the
    // end expect Status to be the first.
    const struct {
        hwnd (*open)();
        int box;
        window_position* position;
    } cases[] = {
        {open_status, PANEL_STATUS_BOX, &positions.com},
        {open_navigation, PANEL_NAV_BOX, &positions.nav},
        {open_power, PANEL_POWER_BOX, &positions.pwr},
        {open_temperature, PANEL_TEMP_BOX, &positions.temp},
    };
    rect panel;
    ASSERT_TRUE(get_window_rect(windows.control_panel, panel));
    // Starts with the panel and gains each window's bounds, so every new window is tested against
    // all earlier ones.
    std::vector<rect> open{panel};
    const rect screen{0, 0, get_system_metrics(SM_CXSCREEN), get_system_metrics(SM_CYSCREEN)};
    for (const auto& c : cases) {
        // Clear beforehand, so the tick seen next comes from opening this window.
        EXPECT_EQ(box(c.box), 0);
        const hwnd window = c.open();
        EXPECT_EQ(box(c.box), 1) << "box " << c.box;
        rect bounds;
        ASSERT_TRUE(get_window_rect(window, bounds));
        for (const rect& other : open) {
            // Two rectangles overlap only when they do so in both directions. The comparisons are
            // strict, so windows may touch: a left edge at 100 beside a right edge at 100 is no
            // overlap.
            EXPECT_FALSE(bounds.left < other.right && other.left < bounds.right &&
                         bounds.top < other.bottom && other.top < bounds.bottom)
                << "box " << c.box;
        }
        EXPECT_TRUE(bounds.left >= screen.left && bounds.top >= screen.top &&
                    bounds.right <= screen.right && bounds.bottom <= screen.bottom)
            << "box " << c.box;
        // The chosen place must also be written back to `positions`, even though the user has
        // moved nothing.
        EXPECT_EQ(c.position->left, bounds.left);
        EXPECT_EQ(c.position->top, bounds.top);
        open.push_back(bounds);
    }
    rect status;
    ASSERT_TRUE(get_window_rect(windows.status_window, status));
    EXPECT_GT(status.left, panel.right);  // the first goes right of the panel, at its top
    EXPECT_EQ(status.top, panel.top);
}

TEST_F(display_window, moves_are_tracked_and_survive_reopening) {
    // A saved place is used as it stands, in contrast to the automatic layout tested above.
    positions.pwr = {200, 150};
    hwnd power = open_power();
    rect bounds;
    ASSERT_TRUE(get_window_rect(power, bounds));
    EXPECT_EQ(bounds.left, 200);
    EXPECT_EQ(bounds.top, 150);
    user::move(power, 321, 123);
    // The message loop has to run before the new place is looked for in `positions`.
    host.pump();
    EXPECT_EQ(positions.pwr.left, 321);
    EXPECT_EQ(positions.pwr.top, 123);
    destroy_window(power);
    // The second window knows the place only from `positions.pwr`, as the first one is destroyed.
    power = open_power();
    ASSERT_TRUE(get_window_rect(power, bounds));
    EXPECT_EQ(bounds.left, 321);
    EXPECT_EQ(bounds.top, 123);
}

TEST_F(display_window, message_window_places_itself_without_ticking_a_box) {
    positions.msg = {50, 60};
    // Created directly, with the panel as its owner, because the fixture has no helper for this
    // dialog.
    const hwnd window = create_dialog(MESSAGE_DIALOG, windows.control_panel, message_window_proc);
    rect bounds;
    ASSERT_TRUE(get_window_rect(window, bounds));
    EXPECT_EQ(bounds.left, 50);
    EXPECT_EQ(bounds.top, 60);
    // The procedure shares the placing with the display windows but has no box, so none of the
    // four may change.
    for (int id : {PANEL_NAV_BOX, PANEL_POWER_BOX, PANEL_TEMP_BOX, PANEL_STATUS_BOX}) {
        EXPECT_EQ(box(id), 0);
    }
    user::move(window, 70, 80);
    host.pump();
    EXPECT_EQ(positions.msg.left, 70);
    EXPECT_EQ(positions.msg.top, 80);
}

TEST_F(display_window, other_messages_are_left_to_the_dialog) {
    const hwnd status = open_status();
    // Calls the procedure directly, bypassing the dialog's own handling of IDOK. A result of 0
    // means that it left the message alone, and the window must still exist afterwards.
    EXPECT_EQ(status_window_proc(status, WM_COMMAND, IDOK, 0), 0);
    EXPECT_TRUE(is_window(status));
}

}  // namespace
