// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's command line: what it accepts, and a FILE that plays
// as a drop on the control panel does, with the same checks and messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "resources/playback_ids.h"
#include "shell/command_line.h"
#include "shell/control_panel.h"
#include "shell/panel_handlers.h"
#include "shell/zanvik_fixture.h"

namespace {

// Checks the command line in two halves: parsing alone, and playing a file in a started program.
// The parsing tests go through this helper, which builds the argument array, and compare the
// action, error text and file path. The playing tests call play_file_at_start after start(), and
// nothing is played until host.pump() runs the message loop. Results are then read from the
// windows, the recording state and the message boxes the host has collected.
command_line parse(std::vector<const char*> args) {
    // The parser expects the program name first, as in main. args is a copy, so the rows of the
    // table stay as they are.
    args.insert(args.begin(), "zanvik");
    return parse_command_line(static_cast<int>(args.size()), args.data());
}

TEST(command_line, help_version_one_file_or_a_usage_error) {
    struct row {
        std::vector<const char*> args;
        command_action action;
        const char* error;
    };
    const row rows[] = {
        {{}, command_action::run, ""},
        {{"--help"}, command_action::help, ""},
        {{"--version"}, command_action::version, ""},
        {{"/logs/T260101.DAT"}, command_action::run, ""},
        {{"--", "--help"}, command_action::run, ""},  // a file of that name
        {{"-x"}, command_action::usage_error, "unknown option -x"},
        {{"--help=yes"}, command_action::usage_error, "unknown option --help=yes"},
        {{"A.DAT", "B.DAT"},
         command_action::usage_error,
         "more than one FILE given: playback takes one file at a time"},
        {{""}, command_action::usage_error, "an empty file name"},
    };
    for (const row& r : rows) {
        const command_line command = parse(r.args);
        // back() on an empty vector is undefined, so the row without arguments gets a name of its
        // own.
        SCOPED_TRACE(r.args.empty() ? "(none)" : r.args.back());
        EXPECT_EQ(command.action, r.action);
        EXPECT_EQ(command.error, r.error);
    }
    EXPECT_EQ(parse({"/logs/T260101.DAT"}).file, "/logs/T260101.DAT");
}

TEST(command_line, a_relative_file_is_taken_from_the_directory_started_in) {
    const command_line command = parse({"logs/../T260101.DAT"});
    // "logs/.." folds away in the text of the path; no "logs" directory has been made here.
    EXPECT_EQ(command.file, (std::filesystem::current_path() / "T260101.DAT").string());
}

class file_at_start : public zanvik_run {};

TEST_F(file_at_start, plays_the_file_once_the_loop_runs_as_a_drop_would) {
    const std::string path = (config_dir / "T260101.DAT").string();
    // Two whole blocks of the letter K, so there is something to play.
    std::ofstream(path, std::ios::binary) << std::string(2 * DATA_BLOCK_SIZE, 'K');
    start();
    play_file_at_start(path);
    EXPECT_EQ(windows.playback_window, 0);  // not before the loop takes it
    host.pump();
    EXPECT_TRUE(host.message_boxes.empty());
    // ASSERT, because the checks below read a field of this window.
    ASSERT_NE(windows.playback_window, 0);
    EXPECT_NE(recording.playback_file, nullptr);
    EXPECT_EQ(get_dlg_item_text(windows.playback_window, PLAYBACK_NAME_FIELD), "T260101.DAT");
    EXPECT_TRUE(checked(windows.control_panel, PANEL_PLAYBACK_BOX));
    EXPECT_FALSE(modem->dtr());  // playback holds the port
}

// A deep working directory gives long absolute paths: the drop's 100-byte
// buffer is no limit for a file named on the command line.
TEST_F(file_at_start, a_path_longer_than_a_drop_takes_plays) {
    // Three names of 200 characters make the path longer than 600, while each name stays below the
    // usual limit of 255 for a single one.
    const std::filesystem::path deep =
        config_dir / std::string(200, 'd') / std::string(200, 'e') / std::string(200, 'f');
    std::filesystem::create_directories(deep);
    const std::string path = (deep / "T260101.DAT").string();
    std::ofstream(path, std::ios::binary) << std::string(2 * DATA_BLOCK_SIZE, 'K');
    start();
    play_file_at_start(path);
    host.pump();
    EXPECT_TRUE(host.message_boxes.empty());
    ASSERT_NE(windows.playback_window, 0);
    EXPECT_NE(recording.playback_file, nullptr);
    EXPECT_EQ(get_dlg_item_text(windows.playback_window, PLAYBACK_NAME_FIELD), "T260101.DAT");
}

TEST_F(file_at_start, a_file_that_cannot_be_played_gives_the_drop_messages) {
    struct row {
        std::string path;
        const char* text;
        const char* caption;
    };
    // The second path has 1 + 120 + 4 = 125 characters, more than a drop takes. It must still fail
    // as a file that cannot be opened, not as a name that is too long.
    const row rows[] = {
        {(config_dir / "missing.DAT").string(), "Unable to open the playback file.", "File Error"},
        {"/" + std::string(120, 'a') + ".DAT", "Unable to open the playback file.", "File Error"},
    };
    start();
    for (const row& r : rows) {
        SCOPED_TRACE(r.path);
        // Emptied for each row, so that exactly one box can be expected below and box 0 belongs to
        // this row.
        host.message_boxes.clear();
        play_file_at_start(r.path);
        host.pump();
        ASSERT_EQ(host.message_boxes.size(), 1u);
        EXPECT_EQ(host.message_boxes[0].text, r.text);
        EXPECT_EQ(host.message_boxes[0].caption, r.caption);
        EXPECT_EQ(recording.playback_file, nullptr);
    }
}

}  // namespace
