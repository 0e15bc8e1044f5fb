// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window's "&File" menu as a user meets it on the headless host:
// saving the plotted samples as CSV, saving again, failures that leave no
// file behind, printing and its setup dialogs, and Exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "graph/wod_channels.h"
#include "graph_test_support.h"
#include "platform/messages.h"
#include "platform/user_actions.h"
#include "platform/window.h"

namespace {

namespace fs = std::filesystem;

constexpr int PNG = 0, PDF = 1, CSV = 2;

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string row(std::initializer_list<std::string> fields) {
    std::string text;
    for (const std::string& f : fields) {
        text += (text.empty() ? "" : ",") + f;
    }
    return text;
}

std::vector<std::string> files_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Runs a piece of the test as a user who may not write to a read-only
// directory; root writes anywhere, so as root it runs as "nobody" meanwhile.
template <typename F>
void as_ordinary_user(F&& f) {
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(seteuid(65534), 0);
    }
    f();
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
    }
}

class graph_file_menu_test : public graph_test {
protected:
    void SetUp() override {
        graph_test::SetUp();
        window = open_graph();
    }
    // A WOD set of "Temp - Pan 1", orbit 0x210 from MA 0xFC, 8 samples.
    void plot_wod() {
        wod_set set;
        set.channel_field = " 034";
        set.interval = "  2";
        set.start_orbit = "10";
        set.start_ma = "FC";
        set.end_orbit = "11";
        set.end_ma = "0C";
        set.samples = {130, 131, 132, 133, 134, 135, 136, 137};
        play({housekeeping_block(1, 0, 0, 0, 0x0210, 0, 4, 0), wod_block(set)});
        extract_wod(wod_entry(set));
    }
    void save_as(const std::string& path, int type) {
        host.save_answers.push_back(save_file_choice{path, type});
        user::choose_menu_item(window, CMD_SAVE_AS);
        host.pump();
    }
    // Checks a CSV row: the leading fields as text, and the engineering value
    // reading back as exactly the value plotted for the raw byte.
    void expect_row(const std::string& line, const std::string& leading, std::uint16_t raw) {
        const std::size_t comma = line.rfind(',');
        ASSERT_NE(comma, std::string::npos) << line;
        EXPECT_EQ(line.substr(0, comma), leading);
        EXPECT_EQ(std::stof(line.substr(comma + 1)), wod_channels[graph.selected_row].convert(raw))
            << line;
    }

    hwnd window = 0;
};

TEST_F(graph_file_menu_test, save_as_csv_writes_one_row_per_plotted_sample) {
    plot_wod();
    save_as(directory + "/pan", CSV);  // the type's extension is added
    ASSERT_EQ(host.save_requests.size(), 1u);
    const recorded_save_request& asked = host.save_requests[0];
    EXPECT_EQ(asked.owner, window);
    EXPECT_EQ(asked.suggested_name, "Temp - Pan 1.png");
    ASSERT_EQ(asked.types.size(), 3u);
    EXPECT_EQ(asked.types[CSV].extension, "csv");
    EXPECT_TRUE(host.message_boxes.empty());

    const std::vector<std::string> lines = lines_of(directory + "/pan.csv");
    ASSERT_EQ(lines.size(), 1 + graph.samples.size());
    EXPECT_EQ(lines[0], "Orbit,MA,Raw,Temp - Pan 1 (deg C)");
    // Orbit 528 (0x210) until MA wraps past 255, then 529.
    const char* orbits[] = {"528", "528", "529", "529", "529", "529", "529", "529"};
    for (std::size_t i = 0; i < graph.samples.size(); ++i) {
        const graph_sample& s = graph.samples[i];
        expect_row(lines[1 + i], row({orbits[i], std::to_string(s.ma), std::to_string(s.raw)}),
                   s.raw);
    }
    EXPECT_EQ(graph.saved_path, directory + "/pan.csv");
}

TEST_F(graph_file_menu_test, housekeeping_rows_carry_their_time_in_utc) {
    // Day 17532 after 1978 is 2026-01-01.
    play({housekeeping_block(17532, 10, 30, 0, 4321, 17, 4, 200),
          housekeeping_block(17532, 10, 31, 5, 4321, 18, 4, 201)});
    extract_row(1);                          // "Battery Volt", channel 4
    save_as(directory + "/volts.CSV", PNG);  // the name's extension decides
    const std::vector<std::string> lines = lines_of(directory + "/volts.CSV");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Time (UTC),Orbit,MA,Raw,Battery Volt (Volts)");
    expect_row(lines[1], "2026-01-01 10:30:00,4321,17,200", 200);
    expect_row(lines[2], "2026-01-01 10:31:05,4321,18,201", 201);
}

// Until a graph is drawn there is nothing to keep: Save, Save as and Print
// are greyed, and choosing them asks nothing and writes nothing.
TEST_F(graph_file_menu_test, keeping_commands_are_greyed_until_a_graph_is_drawn) {
    for (int id : {CMD_SAVE, CMD_SAVE_AS, CMD_PRINT}) {
        user::choose_menu_item(window, id);
        host.pump();
        EXPECT_FALSE(menu_item_enabled(window, id)) << id;
    }
    EXPECT_TRUE(host.save_requests.empty());
    EXPECT_TRUE(host.message_boxes.empty());
    EXPECT_TRUE(files_in(directory).empty());
    for (int id : {CMD_PAGE_SETUP, CMD_PRINTER_SETUP, CMD_EXIT, CMD_LOAD}) {
        EXPECT_TRUE(menu_item_enabled(window, id)) << id;
    }
    plot_wod();
    user::open_menu(window);
    for (int id : {CMD_SAVE, CMD_SAVE_AS, CMD_PRINT}) {
        EXPECT_TRUE(menu_item_enabled(window, id)) << id;
    }
}

TEST_F(graph_file_menu_test, save_writes_to_the_last_name_and_asks_only_the_first_time) {
    plot_wod();
    const std::vector<std::string> before = files_in(directory);
    user::choose_menu_item(window, CMD_SAVE);  // nothing saved yet: asks, and is cancelled
    host.pump();
    EXPECT_EQ(host.save_requests.size(), 1u);
    EXPECT_EQ(files_in(directory), before);
    save_as(directory + "/pan.csv", CSV);
    host.save_requests.clear();
    user::choose_menu_item(window, CMD_SAVE);  // Save now writes there again
    host.pump();
    EXPECT_TRUE(host.save_requests.empty());
    fs::remove(directory + "/pan.csv");

    save_as(directory + "/pan.csv", CSV);
    extract_row(19);  // the same channel from the housekeeping block: one sample
    user::choose_menu_item(window, CMD_SAVE);
    host.pump();
    EXPECT_EQ(host.save_requests.size(), 1u);
    EXPECT_EQ(lines_of(directory + "/pan.csv").size(), 2u);
    // A channel name with a slash is proposed as one file name.
    graph.saved_path.clear();
    extract_row(5);  // "BCR O/P V"
    user::choose_menu_item(window, CMD_SAVE_AS);
    EXPECT_EQ(host.save_requests.back().suggested_name, "BCR O-P V.png");
    graph.saved_path = directory + "/pan.csv";
    // Save as again proposes the last name.
    user::choose_menu_item(window, CMD_SAVE_AS);
    host.pump();
    EXPECT_EQ(host.save_requests.back().suggested_name, directory + "/pan.csv");
}

TEST_F(graph_file_menu_test, a_failed_save_shows_the_reason_and_leaves_no_file) {
    plot_wod();
    // The user may enter the directory and read it, but not write to it.
    fs::permissions(directory, fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    const std::string locked = directory + "/locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    as_ordinary_user([&] { save_as(locked + "/pan.csv", CSV); });
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].caption, "File Error");
    EXPECT_EQ(host.message_boxes[0].text, "Cannot save " + locked + "/pan.csv: Permission denied");
    EXPECT_EQ(host.message_boxes[0].style, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_TRUE(files_in(locked).empty());
    EXPECT_TRUE(graph.saved_path.empty());

    // A picture that fails half-way leaves the file that was there untouched.
    const std::string existing = directory + "/pan.png";
    std::ofstream(existing) << "old picture";
    host.pictures = [](hwnd, picture_format, const std::string& path, std::string& error) {
        std::ofstream(path) << "half";
        error = "out of memory";
        return false;
    };
    save_as(existing, PNG);
    ASSERT_EQ(host.message_boxes.size(), 2u);
    EXPECT_EQ(host.message_boxes[1].text, "Cannot save " + existing + ": out of memory");
    EXPECT_EQ(lines_of(existing), std::vector<std::string>{"old picture"});
    EXPECT_EQ(files_in(directory).size(), 3u);  // the log file, locked/ and pan.png
}

TEST_F(graph_file_menu_test, print_and_its_setup_dialogs_go_to_the_host) {
    plot_wod();
    user::choose_menu_item(window, CMD_PAGE_SETUP);
    user::choose_menu_item(window, CMD_PRINTER_SETUP);
    EXPECT_EQ(host.page_setups, 1);
    EXPECT_EQ(host.printer_setups, 1);

    host.print_answers = {print_result::printed, print_result::cancelled, print_result::failed};
    for (int i = 0; i < 3; ++i) {
        user::choose_menu_item(window, CMD_PRINT);
    }
    host.pump();
    EXPECT_EQ(host.print_requests, 3);
    ASSERT_EQ(host.message_boxes.size(), 1u);  // only the failure is reported
    EXPECT_EQ(host.message_boxes[0].caption, "Print Error");
    EXPECT_EQ(host.message_boxes[0].text, "Cannot print the graph: the printer is not ready");
}

TEST_F(graph_file_menu_test, exit_closes_the_window_and_drops_the_samples) {
    plot_wod();
    user::choose_menu_item(window, CMD_EXIT);
    host.pump();
    EXPECT_FALSE(is_window(window));
    EXPECT_EQ(windows.graph_window, 0);
    EXPECT_TRUE(graph.samples.empty());
}

}  // namespace
