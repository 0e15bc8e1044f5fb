// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: window positions, the modem type, and the placement rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/settings_store.h"
#include "resources/file_selection_ids.h"
#include "resources/panel_ids.h"
#include "shell/zanvik_fixture.h"

namespace {

using settings = zanvik_run;

bool overlap(const rect& a, const rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

const char* const save_order[] = {
    "Msg Left",  "Msg Top",  "Nav Left",     "Nav Top",     "Com Left",    "Com Top",
    "Pwr Left",  "Pwr Top",  "Temp Left",    "Temp Top",    "Main Left",   "Main Top",
    "Play Left", "Play Top", "Logging Left", "Logging Top", "Option Left", "Option Top",
};

TEST_F(settings, without_a_file_every_window_is_unplaced_and_blocks_are_512) {
    intake.block_length = 514;
    positions.temp = {5, 5};
    load_settings();
    for (const window_position* p :
         {&positions.main, &positions.com, &positions.nav, &positions.pwr, &positions.temp,
          &positions.msg, &positions.option, &positions.play, &positions.logging}) {
        EXPECT_EQ(p->left, NEVER_PLACED);
        EXPECT_EQ(p->top, NEVER_PLACED);
    }
    EXPECT_EQ(intake.block_length, 512);
}

// Every text a settings file can hold reads back as written, a control
// byte alone included, and only a missing key reads as the default.
TEST_F(settings, a_text_written_reads_back_whatever_its_bytes) {
    const char* const texts[] = {"", "\x01", "\x02", "\x7f", "/dev/ttyUSB0", "\x01/dev/x"};
    for (const char* text : texts) {
        settings_writer writer;
        writer.write_text(setting_id::port_device, text, 3);
        EXPECT_FALSE(writer.failed());
        EXPECT_EQ(read_setting_text(setting_id::port_device, 3), text);
        std::string stored;
        EXPECT_TRUE(stored_setting(setting_of(setting_id::port_device), 3, stored));
    }
    std::string stored;
    EXPECT_FALSE(stored_setting(setting_of(setting_id::port_device), 4, stored));
}

TEST_F(settings, saving_writes_all_18_keys_in_order_and_loading_reads_them_back) {
    positions.main = {10, 20};
    positions.com = {-5, 30};  // partly off the screen: kept negative
    positions.pwr = {1000, 700};
    positions.logging = {-32768, 12};
    save_settings();

    std::vector<std::string> keys;
    for (const std::string& line : settings_lines()) {
        if (line.find('=') != std::string::npos) {
            keys.push_back(line.substr(0, line.find('=')));
        }
    }
    EXPECT_EQ(keys, std::vector<std::string>(std::begin(save_order), std::end(save_order)));
    EXPECT_EQ(setting("Windows", "Com Left", 0), -5);
    EXPECT_EQ(setting("Windows", "Msg Left", 0), -32768);

    const window_positions saved = positions;
    positions = {};
    positions.main = {1, 1};
    load_settings();
    EXPECT_EQ(positions.main.left, saved.main.left);
    EXPECT_EQ(positions.main.top, saved.main.top);
    EXPECT_EQ(positions.com.left, -5);
    EXPECT_EQ(positions.pwr.left, 1000);
    EXPECT_EQ(positions.pwr.top, 700);
    EXPECT_EQ(positions.logging.top, 12);
    EXPECT_EQ(positions.msg.left, NEVER_PLACED);
}

TEST_F(settings, the_modem_key_gives_514_only_for_514) {
    struct row {
        const char* value;
        std::uint16_t length;
    };
    for (const row& r : {row{"514", 514}, row{"512", 512}, row{"513", 512}, row{"1024", 512},
                         row{"-1", 512}, row{"junk", 512}}) {
        set_setting("COM", "Modem", r.value);
        intake.block_length = 0;
        load_settings();
        EXPECT_EQ(intake.block_length, r.length) << r.value;
    }
}

// A saved place is kept while the window lies wholly on the screen; any other
// pair is laid out afresh, here with no other window open at the work area's
// corner, 10 pixels in.
TEST_F(settings, the_placement_rule_at_its_edges) {
    host.set_screen_size(1024, 768);
    struct row {
        std::int16_t left, top;
        bool laid_out;
    };
    const row rows[] = {
        {0, 0, false},    {904, 688, false},  // a 120 by 80 window just fits
        {905, 688, true}, {904, 689, true},       {-1, 100, true},
        {100, -1, true},  {-32768, -32768, true}, {500, 300, false},
    };
    const rect size{0, 0, 120, 80};
    for (const row& r : rows) {
        window_position p{r.left, r.top};
        const rect at = placed_bounds(p, size);
        const std::int16_t left = r.laid_out ? 10 : r.left;
        const std::int16_t top = r.laid_out ? 10 : r.top;
        EXPECT_EQ(at, (rect{left, top, left + 120, top + 80})) << r.left << "," << r.top;
        EXPECT_EQ(p.left, left) << r.left << "," << r.top;
        EXPECT_EQ(p.top, top) << r.left << "," << r.top;
    }
}

lresult plain_proc(hwnd window, unsigned message, wparam wp, lparam lp) {
    return default_window_proc(window, message, wp, lp);
}

TEST_F(settings, placing_moves_the_window_keeping_its_size_and_moves_are_tracked) {
    register_class({.name = "placed", .proc = plain_proc});
    const hwnd window = create_window("placed", "", WS_POPUP, 50, 60, 120, 80, 0);
    ASSERT_NE(window, 0);
    window_position p{-3, 40};
    place_window(window, p);
    const rect r = bounds_of(window);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.width(), 120);
    EXPECT_EQ(r.height(), 80);
    EXPECT_EQ(p.left, 10);

    // A corner near the edge where the window would stick out: laid out afresh.
    window_position edge{1014, 758};
    place_window(window, edge);
    EXPECT_EQ(bounds_of(window), (rect{10, 10, 130, 90}));

    move_window(window, 300, 200, 120, 80, true);
    track_window_position(window, p);
    EXPECT_EQ(p.left, 300);
    EXPECT_EQ(p.top, 200);
}

// Each window with saved keys, opened as a user opens it. The keys are named
// after the window's short name ("Com" for the status window).
struct saved_window {
    const char* name;
    hwnd window_handles::*window;
    std::function<void(zanvik_run&)> open;
};

class settings_across_runs : public zanvik_run {
protected:
    std::filesystem::path log_path() const { return config_dir / "T250101.DAT"; }
    void click_box(int box) {
        user::click(windows.control_panel, box);
        host.pump();
    }
    std::vector<saved_window> saved_windows() {
        const auto box = [this](int id) { return [this, id](zanvik_run&) { click_box(id); }; };
        return {
            {"Com", &window_handles::status_window, box(PANEL_STATUS_BOX)},
            {"Nav", &window_handles::navigation_window, box(PANEL_NAV_BOX)},
            {"Pwr", &window_handles::power_window, box(PANEL_POWER_BOX)},
            {"Temp", &window_handles::temperature_window, box(PANEL_TEMP_BOX)},
            {"Msg", &window_handles::message_window, box(PANEL_K_RADIO)},
            {"Option", &window_handles::options_window, box(PANEL_OPTIONS_BOX)},
            {"Play", &window_handles::playback_window,
             [this](zanvik_run&) {
                 user::drop_files(windows.control_panel, {log_path().string()});
                 host.pump();
             }},
            {"Logging", &window_handles::logging_window,
             [this](zanvik_run&) {
                 const std::string name = (config_dir / "LOG.DAT").string();
                 host.answer_next_modal([name](hwnd dialog) {
                     user::type_text(dialog, SELECT_FILE_NAME_FIELD, name);
                     user::click(dialog, IDOK);
                 });
                 click_box(PANEL_LOG_INPUT_BOX);
             }},
        };
    }
    // A fresh program, as a new run of it finds things.
    void start_again() {
        reset_app_state();
        attach_memory_device("COM2", modem);
        start();
    }
    static bool has_line(const std::string& line) {
        const std::vector<std::string> lines = settings_lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// Without a settings file every window is set out beside the control panel,
// clear of it; where the user leaves it is written under its own keys at exit,
// and it opens there in the next run.
TEST_F(settings_across_runs, every_window_comes_back_where_it_was_left) {
    std::ofstream(log_path(), std::ios::binary) << std::string(DATA_BLOCK_SIZE, 'K');
    start();
    EXPECT_EQ(std::filesystem::current_path(), start_dir);  // no "Zanvik Dir": where it was
    const std::vector<saved_window> all = saved_windows();
    int step = 0;
    for (const saved_window& w : all) {
        w.open(*this);
        const hwnd window = windows.*w.window;
        ASSERT_NE(window, 0) << w.name;
        EXPECT_FALSE(overlap(bounds_of(window), bounds_of(windows.control_panel))) << w.name;
        ++step;
        user::move(window, 20 + 11 * step, 30 + 7 * step);
        host.pump();
    }
    user::move(windows.control_panel, 400, 300);
    host.pump();
    user::close(windows.control_panel);
    host.pump();

    step = 0;
    for (const saved_window& w : all) {
        ++step;
        EXPECT_TRUE(has_line(std::string(w.name) + " Left=" + std::to_string(20 + 11 * step)))
            << w.name;
        EXPECT_TRUE(has_line(std::string(w.name) + " Top=" + std::to_string(30 + 7 * step)))
            << w.name;
    }
    EXPECT_TRUE(has_line("Main Left=400"));
    EXPECT_TRUE(has_line("Main Top=300"));

    start_again();
    EXPECT_EQ(bounds_of(windows.control_panel).left, 400);
    EXPECT_EQ(bounds_of(windows.control_panel).top, 300);
    step = 0;
    for (const saved_window& w : saved_windows()) {
        ++step;
        w.open(*this);
        ASSERT_NE(windows.*w.window, 0) << w.name;
        EXPECT_EQ(bounds_of(windows.*w.window).left, 20 + 11 * step) << w.name;
        EXPECT_EQ(bounds_of(windows.*w.window).top, 30 + 7 * step) << w.name;
    }
}

// A window dragged partly off the left or top edge is saved with its negative
// corner, written as signed text, and the next run sets it out afresh beside
// the panel, wholly on the screen, covering neither the panel nor the other.
TEST_F(settings_across_runs, a_window_left_partly_off_the_screen_is_laid_out_next_time) {
    start();
    click_box(PANEL_NAV_BOX);
    click_box(PANEL_POWER_BOX);
    user::move(windows.navigation_window, -25, 40);
    user::move(windows.power_window, 60, -3);
    host.pump();
    user::close(windows.control_panel);
    host.pump();
    for (const char* line : {"Nav Left=-25", "Nav Top=40", "Pwr Left=60", "Pwr Top=-3",
                             "Msg Left=-32768", "Msg Top=-32768"}) {
        EXPECT_TRUE(has_line(line)) << line;
    }

    start_again();
    click_box(PANEL_NAV_BOX);
    click_box(PANEL_POWER_BOX);
    const rect nav = bounds_of(windows.navigation_window);
    const rect power = bounds_of(windows.power_window);
    for (const rect& r : {nav, power}) {
        EXPECT_FALSE(overlap(r, bounds_of(windows.control_panel)));
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= get_system_metrics(SM_CXSCREEN) &&
                    r.bottom <= get_system_metrics(SM_CYSCREEN));
    }
    EXPECT_FALSE(overlap(nav, power));
}

}  // namespace
