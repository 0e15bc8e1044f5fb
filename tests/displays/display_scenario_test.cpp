// SPDX-License-Identifier: GPL-3.0-or-later
// The display windows in the running program: opened from the control panel
// as a user opens them, and filled by blocks that go through the router.
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "displays/display_windows.h"
#include "intake/router.h"
#include "resources/message_ids.h"
#include "resources/navigation_ids.h"
#include "resources/panel_ids.h"
#include "resources/power_ids.h"
#include "resources/status_ids.h"
#include "resources/temperature_ids.h"
#include "shell/control_panel.h"
#include "shell/zanvik_fixture.h"

namespace {

class displays_in_the_program : public zanvik_run {
protected:
    void SetUp() override {
        zanvik_run::SetUp();
        start();
    }
    void click(int id) {
        user::click(windows.control_panel, id);
        host.pump();
    }
    // A housekeeping block with the BCR example, a sun angle and a text line.
    static std::vector<std::uint8_t> housekeeping(int battery_raw) {
        std::vector<std::uint8_t> block(DATA_BLOCK_SIZE);
        std::memcpy(block.data(), "QZANVIK", 7);
        block[MAIN_FRAME_BASE + 4] = static_cast<std::uint8_t>(battery_raw);
        block[MAIN_FRAME_BASE + 23] = 115;
        block[MAIN_FRAME_BASE + 71] = 0;
        block[MAIN_FRAME_BASE + 72] = 64;
        block[MAIN_FRAME_BASE + 46] = 150;
        return block;
    }
    void route(const std::vector<std::uint8_t>& block) {
        std::memcpy(intake.rx_block, block.data(), DATA_BLOCK_SIZE);
        route_block();
        host.pump();
    }
};

TEST_F(displays_in_the_program, windows_opened_from_the_panel_show_each_routed_block) {
    route(housekeeping(200));  // stored before any window opens
    for (int box : {PANEL_STATUS_BOX, PANEL_NAV_BOX, PANEL_POWER_BOX, PANEL_TEMP_BOX}) {
        click(box);
        EXPECT_TRUE(checked(windows.control_panel, box)) << "box " << box;
    }
    ASSERT_NE(windows.status_window, 0);
    ASSERT_NE(windows.navigation_window, 0);
    ASSERT_NE(windows.power_window, 0);
    ASSERT_NE(windows.temperature_window, 0);
    // Each window showed the stored block as it opened.
    EXPECT_EQ(get_dlg_item_text(windows.status_window, STATUS_TEXT), "QZANVIK");
    EXPECT_EQ(get_dlg_item_text(windows.status_window, STATUS_VBAT), "15.1");
    EXPECT_EQ(get_dlg_item_text(windows.navigation_window, NAV_SUN_ANGLE), "50.8");
    EXPECT_EQ(get_dlg_item_text(windows.power_window, POWER_BCR_OUT_CURRENT), "2427");
    EXPECT_EQ(get_dlg_item_text(windows.temperature_window, TEMP_TOP), " 17.5");

    route(housekeeping(150));
    EXPECT_EQ(get_dlg_item_text(windows.power_window, POWER_BATTERY_VOLTAGE), "11.1");
    EXPECT_EQ(get_dlg_item_text(windows.status_window, STATUS_VBAT), "11.1");
}

TEST_F(displays_in_the_program, status_keeps_its_power_fields_after_power_is_closed) {
    click(PANEL_STATUS_BOX);
    click(PANEL_POWER_BOX);
    click(PANEL_POWER_BOX);  // closed again
    EXPECT_EQ(windows.power_window, 0);
    EXPECT_FALSE(checked(windows.control_panel, PANEL_POWER_BOX));
    route(housekeeping(200));
    EXPECT_EQ(get_dlg_item_text(windows.status_window, STATUS_VBAT), "15.1");
    EXPECT_EQ(get_dlg_item_text(windows.status_window, STATUS_BAT_NET), "2427.0");
    EXPECT_EQ(get_dlg_item_text(windows.status_window, STATUS_SUN_ANGLE), "50.8");
}

TEST_F(displays_in_the_program, a_window_reopens_where_it_was_moved) {
    click(PANEL_NAV_BOX);
    user::move(windows.navigation_window, 300, 200);
    host.pump();
    click(PANEL_NAV_BOX);
    click(PANEL_NAV_BOX);
    ASSERT_NE(windows.navigation_window, 0);
    EXPECT_EQ(bounds_of(windows.navigation_window).left, 300);
    EXPECT_EQ(bounds_of(windows.navigation_window).top, 200);
}

TEST_F(displays_in_the_program, message_window_ok_closes_it_and_keeps_the_selection) {
    click(PANEL_K_RADIO);
    ASSERT_NE(windows.message_window, 0);
    const hwnd window = windows.message_window;
    // The program's loop gives only the control panel the dialog keyboard
    // handling, so the OK command comes as a command here.
    post_message(window, WM_COMMAND, IDOK, 0);
    host.pump();
    EXPECT_FALSE(is_window(window));
    EXPECT_EQ(windows.message_window, 0);
    EXPECT_EQ(displays.message_type, 5);
    std::vector<std::uint8_t> text(DATA_BLOCK_SIZE);
    text[0] = 'K';
    route(text);  // nothing to show it in, and nothing breaks
    EXPECT_EQ(windows.message_window, 0);
}

// The message window as a user drives it: radio buttons on the panel, blocks
// through the router, and the window's OK command. Each step says what the
// window then shows: no window at all, or its caption and its first two lines.
TEST_F(displays_in_the_program, message_window_follows_the_selection_and_the_routed_blocks) {
    enum class act { route, click, ok };
    const struct {
        act action;
        int what;             // the block's byte 0 (flag included), or the button
        const char* line_0;   // of a routed block, after byte 0
        const char* caption;  // nullptr: no window
        const char* shown_0;
        const char* shown_1;
    } steps[] = {
        {act::route, 'Q', "hk", nullptr, "", ""},
        {act::click, PANEL_K_RADIO, "", "K Frames", "", ""},  // the last block is no K
        {act::route, 'K', "one", "K Frames", "Kone", "second line"},
        {act::route, 'M', "two", "K Frames", "Kone", "second line"},
        {act::route, 'Q', "three", "K Frames", "Kone", "second line"},
        {act::click, PANEL_M_RADIO, "", "M Frames", "Kone", "second line"},  // lines kept
        {act::route, 'K' | 0x80, "four", "M Frames", "Kone", "second line"},
        {act::route, 'M' | 0x80, "five", "M Frames", "Mfive", "second line"},  // failed: shown
        {act::click, PANEL_RAW_RADIO, "", "Raw Data", "Mfive", "second line"},
        {act::route, 'Q', "six", "Raw Data", "Qsix", "second line"},
        {act::route, 0x80, "", "Raw Data", "", "second line"},  // type byte 0 once cleared
        {act::click, PANEL_N_RADIO, "", "N Frames", "", "second line"},
        {act::click, PANEL_OFF_RADIO, "", nullptr, "", ""},
        {act::route, 'Y', "seven", nullptr, "", ""},
        {act::click, PANEL_Y_RADIO, "", "Y Frames", "Yseven", "second line"},  // at once
        {act::click, PANEL_Y_RADIO, "", "Y Frames", "Yseven", "second line"},  // again
        {act::ok, 0, "", nullptr, "", ""},
        {act::route, 'Y', "eight", nullptr, "", ""},  // not shown until a type is picked
        {act::click, PANEL_Y_RADIO, "", "Y Frames", "Yeight", "second line"},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const auto& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        if (step.action == act::route) {
            std::vector<std::uint8_t> block(DATA_BLOCK_SIZE);
            block[0] = static_cast<std::uint8_t>(step.what);
            std::memcpy(block.data() + 1, step.line_0, std::strlen(step.line_0));
            std::memcpy(block.data() + 64, "second line", 11);
            route(block);
        } else if (step.action == act::click) {
            click(step.what);
        } else {
            post_message(windows.message_window, WM_COMMAND, IDOK, 0);
            host.pump();
        }
        if (step.caption == nullptr) {
            EXPECT_EQ(windows.message_window, 0);
            continue;
        }
        ASSERT_NE(windows.message_window, 0);
        EXPECT_EQ(get_window_text(windows.message_window), step.caption);
        EXPECT_EQ(get_dlg_item_text(windows.message_window, MESSAGE_FIRST_LINE), step.shown_0);
        EXPECT_EQ(get_dlg_item_text(windows.message_window, MESSAGE_FIRST_LINE + 1), step.shown_1);
    }
}

// The comm notifications number the Temperature window's caption; a window
// opened anew has its own caption again until the next one.
TEST_F(displays_in_the_program, temperature_caption_is_its_own_again_when_opened_anew) {
    click(PANEL_TEMP_BOX);
    ASSERT_NE(windows.temperature_window, 0);
    EXPECT_EQ(get_window_text(windows.temperature_window), "Temperature");
    modem->feed({'K'});
    host.pump();
    EXPECT_EQ(get_window_text(windows.temperature_window), "Evnt 0");
    click(PANEL_TEMP_BOX);
    click(PANEL_TEMP_BOX);
    ASSERT_NE(windows.temperature_window, 0);
    EXPECT_EQ(get_window_text(windows.temperature_window), "Temperature");
    modem->feed({'K'});
    host.pump();
    EXPECT_EQ(get_window_text(windows.temperature_window), "Evnt 1");
}

// "Events" ticked with every window closed only chooses the frame: the
// windows opened afterwards show the events frame, and a housekeeping block
// that failed its checksum is decoded like a good one.
TEST_F(displays_in_the_program,
       events_ticked_with_the_windows_closed_applies_to_those_opened_later) {
    std::vector<std::uint8_t> block(DATA_BLOCK_SIZE);
    block[0] = 'Q';
    block[MAIN_FRAME_BASE + 46] = 150;   // Top 17.5
    block[MAIN_FRAME_BASE + 23] = 115;   // BCR out 2427
    block[EVENTS_FRAME_BASE + 46] = 0;   // Top -70.2
    block[EVENTS_FRAME_BASE + 23] = 16;  // BCR out 24
    route(block);
    click(PANEL_EVENTS_BOX);
    EXPECT_EQ(displays.frame_base, EVENTS_FRAME_BASE);
    EXPECT_EQ(windows.temperature_window, 0);
    EXPECT_EQ(windows.power_window, 0);
    click(PANEL_TEMP_BOX);
    click(PANEL_POWER_BOX);
    EXPECT_EQ(get_dlg_item_text(windows.temperature_window, TEMP_TOP), "-70.2");
    EXPECT_EQ(get_dlg_item_text(windows.power_window, POWER_BCR_OUT_CURRENT), "  24");

    block[0] = 'Q' | 0x80;
    block[EVENTS_FRAME_BASE + 46] = 255;
    route(block);
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "Fail");
    EXPECT_EQ(get_dlg_item_text(windows.temperature_window, TEMP_TOP), " 78.9");
    click(PANEL_EVENTS_BOX);
    EXPECT_EQ(displays.frame_base, MAIN_FRAME_BASE);
    EXPECT_EQ(get_dlg_item_text(windows.temperature_window, TEMP_TOP), " 17.5");
    EXPECT_EQ(get_dlg_item_text(windows.power_window, POWER_BCR_OUT_CURRENT), "2427");
}

// The Status and Navigation windows in a program started from a settings
// file, fed by the modem as a pass delivers its blocks.
class status_and_navigation_live : public zanvik_run {
protected:
    void click(int id) {
        user::click(windows.control_panel, id);
        host.pump();
    }
};

TEST_F(status_and_navigation_live, each_opens_at_its_own_keys_and_saves_its_moves_there) {
    set_setting("Windows", "Com Left", "120");
    set_setting("Windows", "Com Top", "80");
    set_setting("Windows", "Nav Left", "300");
    set_setting("Windows", "Nav Top", "40");
    start();
    click(PANEL_STATUS_BOX);
    click(PANEL_NAV_BOX);
    ASSERT_NE(windows.status_window, 0);
    ASSERT_NE(windows.navigation_window, 0);
    EXPECT_EQ(bounds_of(windows.status_window).left, 120);
    EXPECT_EQ(bounds_of(windows.status_window).top, 80);
    EXPECT_EQ(bounds_of(windows.navigation_window).left, 300);
    EXPECT_EQ(bounds_of(windows.navigation_window).top, 40);
    user::move(windows.status_window, 150, 90);
    user::move(windows.navigation_window, 310, 45);
    host.pump();
    user::close(windows.control_panel);
    host.pump();
    EXPECT_EQ(setting("Windows", "Com Left", 0), 150);
    EXPECT_EQ(setting("Windows", "Com Top", 0), 90);
    EXPECT_EQ(setting("Windows", "Nav Left", 0), 310);
    EXPECT_EQ(setting("Windows", "Nav Top", 0), 45);
}

TEST_F(status_and_navigation_live, a_live_block_fills_both_and_the_status_sun_angle_outlives_nav) {
    set_setting("COM", "Modem", "514");
    start();
    click(PANEL_STATUS_BOX);
    click(PANEL_NAV_BOX);
    std::vector<std::uint8_t> block(DATA_BLOCK_SIZE);
    std::memcpy(block.data(), "QAO-13 HK", 9);
    auto frame = [&block](int n, int value) {
        block[MAIN_FRAME_BASE + n] = static_cast<std::uint8_t>(value);
    };
    frame(98, 0x80);  // the L transponder
    frame(108, 5000 & 0xFF);
    frame(109, 5000 >> 8);
    frame(107, 13);
    frame(106, 5);
    frame(105, 9);
    frame(71, 0);
    frame(72, 64);
    frame(28, 100);
    feed(wire_block(block));
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "OK");
    expect_fields(windows.status_window, {{STATUS_TEXT, "QAO-13 HK"},
                                          {STATUS_DATE, "Tue 10 Sep 1991"},
                                          {STATUS_HOURS, "13"},
                                          {STATUS_MINUTES, "05"},
                                          {STATUS_SECONDS, "09"},
                                          {STATUS_MODE, "L"},
                                          {STATUS_TX_PWR, " 94.1"},
                                          {STATUS_ANT_2M, "HI RX"},
                                          {STATUS_ANT_70CM, "LO TX"},
                                          {STATUS_SUN_ANGLE, "50.8"}});
    expect_fields(windows.navigation_window,
                  {{NAV_SUN_ANGLE, "50.8"}, {NAV_ILLUMINATION, "63"}, {NAV_SPIN_RPM, "44.7"}});

    click(PANEL_NAV_BOX);  // closed: the Status window's sun angle still follows
    ASSERT_EQ(windows.navigation_window, 0);
    frame(71, 64);
    frame(72, 0);
    feed(wire_block(block));
    EXPECT_EQ(get_dlg_item_text(windows.status_window, STATUS_SUN_ANGLE), "-50.8");
}

}  // namespace
