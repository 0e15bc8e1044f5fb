// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_test_support.h"

#include <chrono>

#include "platform/profile.h"
#include "shell/app_state.h"
#include "shell/main_window.h"

// Gives each test a settings folder of its own and a fresh program state, which TearDown resets
// before letting go of the folder; run_for drives the loops in between.
void qt_live_test::SetUp() {
    qt_test::SetUp();
    ASSERT_TRUE(config.isValid());
    set_profile_directory(config.path().toStdString());
    reset_app_state();
    host().set_undrawn_class(MAIN_WINDOW_CLASS);
}

void qt_live_test::TearDown() {
    reset_app_state();
    set_profile_directory("");
    qt_test::TearDown();
}

void qt_live_test::run_for(int ms) {
    using steady = std::chrono::steady_clock;
    const auto until = steady::now() + std::chrono::milliseconds(ms);
    // The deadline is tested only between rounds, so a dialog opened within one can stretch
    // run_for(100) to seconds.
    while (steady::now() < until) {
        // The 20 ms bound lets a silent line still reach the deadline test.
        host().wait_for_events(host().now_ms() + 20);
        settle();
    }
}
