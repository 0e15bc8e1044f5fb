// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_test_support.h"

#include <chrono>
#include <utility>

#include "common/block.h"
#include "platform/profile.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/settings.h"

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
    while (steady::now() < until) {
        host().wait_for_events(host().now_ms() + 20);
        settle();
    }
}

bool qt_live_test::start_on_line(const pty_stream& line) {
    for (const auto& [key, value] :
         {std::pair{"Port", "2"}, {"Speed", "38400"}, {"Modem", "514"}}) {
        write_private_profile_string("COM", key, value, SETTINGS_FILE);
    }
    write_private_profile_string("Ports", "COM2", line.slave, SETTINGS_FILE);
    if (!start_zanvik()) {
        return false;
    }
    settle();
    return intake.comm_id >= 0;
}
