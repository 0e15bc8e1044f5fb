// SPDX-License-Identifier: GPL-3.0-or-later
// The one fresh start of the whole program state.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/app_teardown.h"
#include "common/app_windows.h"
#include "common/block.h"
#include "common/positions.h"
#include "common/settings_store.h"
#include "displays/decode_pass.h"
#include "graph/graph_state.h"
#include "intake/routed_block_hook.h"
#include "platform/comm.h"
#include "platform/window.h"
#include "recording/recording_state.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/zanvik_fixture.h"

namespace {

using app_state = zanvik_run;

TEST_F(app_state, a_reset_leaves_nothing_of_a_run_behind) {
    start();
    recording.log_file = std::tmpfile();
    recording.playback_file = std::tmpfile();
    recording.filter_flags = 0x0001;
    intake.rx_count = 17;
    intake.block_length = 514;
    displays.frame_base = EVENTS_FRAME_BASE;
    displays.message_type = 3;
    graph.selected_row = 5;
    positions.nav = {40, 50};
    int heard = 0;
    add_routed_block_listener([&](const routed_block&) { ++heard; });
    const hwnd panel = windows.control_panel;

    reset_app_state();

    EXPECT_FALSE(is_window(panel));
    EXPECT_EQ(windows.main_window, 0);
    EXPECT_EQ(windows.control_panel, 0);
    EXPECT_EQ(recording.log_file, nullptr);  // closed, not dropped
    EXPECT_EQ(recording.playback_file, nullptr);
    EXPECT_EQ(recording.filter_flags, recording_state{}.filter_flags);
    EXPECT_EQ(intake.rx_count, 0);
    EXPECT_EQ(intake.block_length, intake_state{}.block_length);
    EXPECT_EQ(displays.frame_base, MAIN_FRAME_BASE);
    EXPECT_EQ(displays.message_type, 0);
    EXPECT_EQ(graph.selected_row, graph_state{}.selected_row);
    EXPECT_EQ(positions.nav.left, NEVER_PLACED);
    EXPECT_EQ(shell.panel_template, nullptr);
    notify_block_routed({intake.rx_block, false});
    EXPECT_EQ(heard, 0);
    // The program starts again from it as from launch.
    start();
    EXPECT_NE(windows.control_panel, 0);
}

int teardowns_run = 0;

// What the reset used to leave behind: the settings not saved, the port
// mapping the comm driver asks, and state kept above the application.
TEST_F(app_state, a_reset_ends_what_lies_above_and_forgets_unsaved_settings) {
    start();
    unsaved_settings.values["com\nport"] = "3";  // as a write the full disk refused
    EXPECT_EQ(read_setting(setting_id::port), 3);
    set_com_port_mapping({[](unsigned) { return std::string("/dev/left-over"); }, ""});
    teardowns_run = 0;
    add_app_teardown([] { ++teardowns_run; });
    set_setting("Ports", "COM5", "/dev/from-the-file");

    reset_app_state();

    EXPECT_EQ(teardowns_run, 1);
    EXPECT_EQ(read_setting(setting_id::port), 2);  // the file's (none): the default
    EXPECT_EQ(mapped_com_device(5), "/dev/from-the-file");
    EXPECT_EQ(mapped_com_device(6), "");
    reset_app_state();
    EXPECT_EQ(teardowns_run, 1);  // each step runs once
}

}  // namespace
