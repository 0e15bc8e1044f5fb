// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's blocks through the viewer's own router and decoders: what
// a user would read in the Status, Navigation, Power, Temperature and
// message windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/app_windows.h"
#include "common/block.h"
#include "displays/decode_pass.h"
#include "displays/display_windows.h"
#include "displays/message_types.h"
#include "headless/headless_host.h"
#include "intake/router.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "resources/message_ids.h"
#include "resources/navigation_ids.h"
#include "resources/power_ids.h"
#include "resources/status_ids.h"
#include "resources/temperature_ids.h"
#include "resources/templates.h"
#include "shell/settings.h"
#include "sim/housekeeping.h"
#include "sim/text_block.h"
#include "support/app_test.h"

namespace {

// Feeds simulated blocks through the receive buffer and the router, then reads back the text that
// ends up in the dialog controls. The fixture creates the windows first, because routing and
// decoding write to whatever windows are registered in shared state. A test builds a block, routes
// it and compares control text, either as a string or as a number within a range.
class sim_decoded : public app_test {
protected:
    void SetUp() override {
        app_test::SetUp();
        windows.status_window = create_dialog(STATUS_DIALOG, 0, status_window_proc);
        windows.navigation_window = create_dialog(NAVIGATION_DIALOG, 0, navigation_window_proc);
        windows.power_window = create_dialog(POWER_DIALOG, 0, power_window_proc);
        windows.temperature_window = create_dialog(TEMPERATURE_DIALOG, 0, temperature_window_proc);
        windows.message_window = create_dialog(MESSAGE_DIALOG, 0, message_window_proc);
        // The text test expects the block's own characters, type letter included, so the message
        // window is set to raw display before anything is routed.
        displays.message_type = MESSAGE_RAW;
    }

    // route_block takes no argument and works on the shared receive buffer, so the block must be
    // copied there first.
    static void route(const sim_block& block) {
        std::memcpy(intake.rx_block, block.data(), block.size());
        route_block();
    }
    // Text without a leading number becomes 0 here, so a blank control can pass for a real zero
    // unless the test checks for that.
    static double number(hwnd window, int id) {
        return std::atof(get_dlg_item_text(window, id).c_str());
    }

    headless_host host;
};

TEST_F(sim_decoded, housekeeping_reads_as_a_healthy_spacecraft) {
    hk_moment now;
    now.orbit = 1234;
    now.ma = 60;
    now.day = 5179;  // 7 March 1992
    // This is 73600 seconds, which the status window must split back into 20, 26 and 40.
    now.second_of_day = 20 * 3600 + 26 * 60 + 40;
    now.command_number = 42;
    route(make_housekeeping_block(now));
    const hwnd status = windows.status_window;
    EXPECT_EQ(get_dlg_item_text(status, STATUS_DATE), "Sat 07 Mar 1992");
    EXPECT_EQ(get_dlg_item_text(status, STATUS_HOURS), "20");
    EXPECT_EQ(get_dlg_item_text(status, STATUS_MINUTES), "26");
    EXPECT_EQ(get_dlg_item_text(status, STATUS_SECONDS), "40");
    EXPECT_EQ(get_dlg_item_text(status, STATUS_ORBIT), "1234");
    EXPECT_EQ(get_dlg_item_text(status, STATUS_MA), "60");
    EXPECT_EQ(get_dlg_item_text(status, STATUS_MODE), "B");
    EXPECT_EQ(get_dlg_item_text(status, STATUS_NUMBER), "C0042");
    EXPECT_EQ(get_dlg_item_text(status, STATUS_TEXT).substr(0, 1), "Q");
    EXPECT_NEAR(number(status, STATUS_VBAT), 14.4, 0.3);  // VBat
    EXPECT_GT(number(status, STATUS_BAT_NET), 0);         // charging in sunlight
    EXPECT_NEAR(number(windows.navigation_window, NAV_SPIN_RPM), 19.8, 1.0);  // RPM
    const double sun = number(windows.navigation_window, NAV_SUN_ANGLE);
    EXPECT_GT(sun, 5);
    EXPECT_LT(sun, 40);
    EXPECT_EQ(get_dlg_item_text(windows.navigation_window, NAV_ANTENNA_ORBIT),
              "1234");  // earth sensor orbit
    // The 24 value fields of the Temperature window, four columns of six.
    for (int first : {TEMP_TOP, TEMP_WALL_1, TEMP_B_TX, TEMP_L_TX}) {
        // Relies on each column having six consecutive control ids after its first one.
        for (int id = first; id < first + 6; ++id) {
            const std::string t = get_dlg_item_text(windows.temperature_window, id);
            // An empty field would convert to 0, which lies inside the range below, so it has to
            // be caught here.
            ASSERT_FALSE(t.empty()) << id;
            EXPECT_GT(std::atof(t.c_str()), -30) << id;
            EXPECT_LT(std::atof(t.c_str()), 45) << id;
        }
    }
    // The arrays are summed because one of them may read low without anything being wrong.
    EXPECT_GT(number(windows.power_window, POWER_ARRAY_1_CURRENT) +
                  number(windows.power_window, POWER_ARRAY_2_CURRENT) +
                  number(windows.power_window, POWER_ARRAY_3_CURRENT) +
                  number(windows.power_window, POWER_ARRAY_4_CURRENT) +
                  number(windows.power_window, POWER_ARRAY_5_CURRENT) +
                  number(windows.power_window, POWER_ARRAY_6_CURRENT),
              300);
}

TEST_F(sim_decoded, events_frame_shows_the_last_event) {
    hk_moment now;
    now.ma = 90;
    now.event_count = 17;
    // The copy also takes the event count, so both frames carry 17 and only the MA value, 80
    // against 90, tells which frame was decoded.
    hk_moment event = now;
    event.ma = 80;
    route(make_housekeeping_block(now, event));
    displays.frame_base = EVENTS_FRAME_BASE;
    // Setting the frame base is a plain assignment, so the housekeeping already routed is decoded
    // again to refresh the controls.
    decode_housekeeping();
    EXPECT_EQ(get_dlg_item_text(windows.status_window, STATUS_MA), "80");
    EXPECT_EQ(get_dlg_item_text(windows.status_window, STATUS_EVENTS), "17");
    EXPECT_EQ(get_dlg_item_text(windows.status_window, STATUS_EVENT_BLOCK), "17");
}

TEST_F(sim_decoded, text_block_fills_the_message_window_line_by_line) {
    text_lines lines;
    for (std::size_t i = 0; i < TEXT_LINES; ++i) {
        lines[i] = "bulletin line " + std::to_string(i);
    }
    route(make_text_block('Y', lines));
    EXPECT_EQ(get_dlg_item_text(windows.message_window, MESSAGE_FIRST_LINE).substr(0, 16),
              "Ybulletin line 0");
    for (int i = 1; i < 8; ++i) {
        const std::string shown = get_dlg_item_text(windows.message_window, MESSAGE_FIRST_LINE + i);
        // Each shown line is 64 characters wide, and only the part that was supplied is compared
        // next.
        EXPECT_EQ(shown.size(), 64u);
        EXPECT_EQ(shown.substr(0, lines[i].size()), lines[i]);
    }
}

}  // namespace
