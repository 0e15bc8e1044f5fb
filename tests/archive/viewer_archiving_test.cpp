// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's archiving across a fresh start of the application: the reset
// ends the writer with everything else, and the next start archives again.
#include <gtest/gtest.h>

#include <string>

#include "archive/viewer_archiving.h"
#include "archive_support.h"
#include "shell/zanvik_fixture.h"

namespace {

using namespace archive_test;

class viewer_archiving_reset : public zanvik_run {};

TEST_F(viewer_archiving_reset, archiving_starts_again_after_a_reset) {
    archive_target target(backend::sqlite);
    std::string error;
    ASSERT_TRUE(target.start(error)) << error;
    set_setting("Archive", "Path", target.location());
    start();
    start_viewer_archiving();
    feed(wire_block(data_block('L', 1)));

    reset_app_state();  // as a test or a tool does between runs
    set_profile_directory(config_dir.string());
    attach_memory_device("COM2", modem);
    start();
    start_viewer_archiving();
    feed(wire_block(data_block('M', 2)));
    stop_viewer_archiving();

    EXPECT_EQ(target.count("SELECT COUNT(*) FROM block"), 2);
}

}  // namespace
