// SPDX-License-Identifier: GPL-3.0-or-later
// Every template as the Qt host draws it on this machine's fonts: with
// housekeeping frames of all 0x00, all 0x80, all 0xFF and random bytes, and
// with the largest counts a field can be given, every control's text lies
// within its rectangle, inside the frame that holds it, and clear of its
// neighbours.
#include <unistd.h>

#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "common/app_windows.h"
#include "common/block.h"
#include "displays/display_windows.h"
#include "graph/select_graph_dialog.h"
#include "intake/router.h"
#include "layout_measure.h"
#include "platform/comm.h"
#include "platform/profile.h"
#include "qt_support.h"
#include "recording/block_filters.h"
#include "recording/file_selection.h"
#include "recording/logging.h"
#include "recording/playback.h"
#include "recording/recording_state.h"
#include "resources/logging_ids.h"
#include "resources/navigation_ids.h"
#include "resources/panel_ids.h"
#include "resources/playback_ids.h"
#include "resources/status_ids.h"
#include "resources/templates.h"
#include "shell/app_state.h"
#include "shell/control_panel.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "sim/housekeeping.h"
#include "sim/log_file.h"

namespace {

// Runs the started program in a temporary directory with settings of its own. The tests bring its
// dialogs into an extreme state, let the host settle and then call expect_tidy, which measures
// whatever dialogs are on screen.
class qt_layout : public qt_test {
protected:
    void SetUp() override {
        qt_test::SetUp();
        ASSERT_TRUE(dir.isValid());
        // Must be read before the change of directory below; TearDown goes back to it.
        previous = std::filesystem::current_path();
        ASSERT_TRUE(change_directory(dir.path().toStdString()));
        // Has to precede both the write to the settings file and start_zanvik, so that the test's
        // settings are in place when the program starts.
        set_profile_directory(dir.filePath("config").toStdString());
        // COM1 is mapped to a path inside the temporary directory that the fixture does not
        // create, so the tests do not rest on a serial device of this machine.
        write_private_profile_string("Ports", "COM1", dir.filePath("no-port").toStdString(),
                                     SETTINGS_FILE);
        reset_app_state();
        host().set_undrawn_class(MAIN_WINDOW_CLASS);
        ASSERT_TRUE(start_zanvik());
        settle();
    }

    // The program's state is reset while the host is still up. The working directory is moved out
    // of `dir` before the fixture is destroyed and the directory removed with it.
    void TearDown() override {
        reset_app_state();
        qt_test::TearDown();
        change_directory(previous.string());
        set_profile_directory("");
    }

    void click_panel(int id) {
        user::click(windows.control_panel, id);
        settle();
    }

    // Puts the block straight into the receive buffer and calls the router, so no port is needed.
    // settle() lets the windows take up the new values before they are measured.
    void route(const sim_block& block) {
        std::memcpy(intake.rx_block, block.data(), DATA_BLOCK_SIZE);
        route_block();
        settle();
    }

    std::string write_log(const char* name, const std::vector<sim_block>& blocks) {
        const std::string path = dir.filePath(name).toStdString();
        // EXPECT and not ASSERT, which gtest allows only in functions returning void. A failed
        // write is recorded, and the caller goes on with the path.
        EXPECT_TRUE(write_log_file(path, blocks));
        return path;
    }

    // Every fault of every dialog on screen, the case named in each.
    void expect_tidy(const std::string& with) {
        std::vector<std::string> faults;
        for (hwnd window : top_level_windows()) {
            const window_record* r = find_window(window);
            // Windows that are not dialogs, and dialogs not on screen, are passed over; a test
            // must therefore have opened the dialogs it means to check.
            if (r && r->is_dialog && widget(window) && widget(window)->isVisible()) {
                // A dialog in which nothing could be measured would have no faults either, so an
                // empty list counts as a failure by itself.
                EXPECT_FALSE(drawn_texts(window).empty()) << r->text;
                for (const std::string& fault : layout_faults(window)) {
                    faults.push_back(fault);
                }
            }
        }
        for (const std::string& fault : faults) {
            // Does not end the test, so one run lists the faults of the later dialogs and cases
            // too.
            ADD_FAILURE() << with << ": " << fault;
        }
    }

    QTemporaryDir dir;
    std::filesystem::path previous;
};

// The header takes long values as well: 65535, the largest 16-bit number, for orbit and day, and
// 86399, the last second of a day (23:59:59). Then the 128 bytes of both the main and the events
// frame are set to `value`.
sim_block housekeeping_of(std::uint8_t value) {
    hk_moment at;
    at.orbit = 65535;
    at.day = 65535;
    at.second_of_day = 86399;
    sim_block block = make_housekeeping_block(at);
    for (unsigned n = 0; n < 128; ++n) {
        set_frame_byte(block, n, value, hk_frame::main);
        set_frame_byte(block, n, value, hk_frame::events);
    }
    return block;
}

sim_block random_housekeeping(unsigned seed) {
    // The standard fixes the sequence of mt19937 for a given seed, so a failure at "random frame
    // 3" comes back with the same bytes. The cast below keeps the low eight bits of each number.
    std::mt19937 random(seed);
    sim_block block = housekeeping_of(0);
    for (unsigned n = 0; n < 128; ++n) {
        set_frame_byte(block, n, static_cast<std::uint8_t>(random()), hk_frame::main);
        set_frame_byte(block, n, static_cast<std::uint8_t>(random()), hk_frame::events);
    }
    return block;
}

sim_block text_block_of(std::uint8_t value) {
    sim_block block{};
    block.fill(value);
    // Set after the fill, which would overwrite it. This first byte is what makes it a K block.
    block[0] = 'K';
    return block;
}

}  // namespace

TEST_F(qt_layout, the_displays_fit_every_frame) {
    // The displays are opened once and stay open, so a routed block is checked in them and in the
    // control panel together.
    for (int box : {PANEL_STATUS_BOX, PANEL_NAV_BOX, PANEL_POWER_BOX, PANEL_TEMP_BOX}) {
        click_panel(box);
    }
    struct frame_case {
        std::string name;
        sim_block block;
    };
    std::vector<frame_case> cases = {{"all 0x00", housekeeping_of(0x00)},
                                     {"all 0x80", housekeeping_of(0x80)},
                                     {"all 0xFF", housekeeping_of(0xFF)}};
    for (unsigned seed = 1; seed <= 4; ++seed) {
        cases.push_back({"random frame " + std::to_string(seed), random_housekeeping(seed)});
    }
    // Seven blocks, each with the events box off and on, make fourteen rounds. A failure names its
    // round, as in "random frame 2, events frame".
    for (const frame_case& c : cases) {
        for (bool events : {false, true}) {
            // A click toggles the box, so it is clicked only when its state differs from the
            // wanted one; clicking in every round would lose track of which frame is shown.
            if (events != (send_dlg_item_message(windows.control_panel, PANEL_EVENTS_BOX,
                                                 BM_GETCHECK, 0, 0) != 0)) {
                click_panel(PANEL_EVENTS_BOX);
            }
            click_panel(PANEL_RAW_RADIO);
            route(c.block);
            expect_tidy(c.name + (events ? ", events frame" : ""));
        }
    }
}

TEST_F(qt_layout, the_message_window_fits_text_blocks_of_every_byte) {
    click_panel(PANEL_K_RADIO);
    // Zero bytes, spaces and two values beyond 7-bit ASCII. The failure text gives the value in
    // decimal, so 0x80 reads as 128.
    for (std::uint8_t value : {0x00, 0x20, 0x80, 0xFF}) {
        route(text_block_of(value));
        expect_tidy("a K block of " + std::to_string(value));
    }
}

TEST_F(qt_layout, playback_and_its_dialogs_fit_the_largest_counts) {
    // A sparse file of the most blocks a count can hold: its holes read as
    // zero bytes, so the last block is a command block.
    const std::string path = dir.filePath("T991231.DAT").toStdString();
    {
        // truncate() needs an existing file, so an empty one is made first.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // The cast widens the count before the multiplication, which would wrap in 32 bits. A file
    // system that refuses the size makes the test skipped, not failed, since that says nothing
    // about the layout.
    if (truncate(path.c_str(), static_cast<off_t>(UINT32_MAX) * DATA_BLOCK_SIZE) != 0) {
        GTEST_SKIP() << "this file system holds no 2 TiB sparse file: " << std::strerror(errno);
    }
    user::drop_files(windows.control_panel, {path});
    settle();
    ASSERT_NE(windows.playback_window, 0);
    // One short of the last block, so that a single playback_next() arrives at 4294967295, ten
    // digits in both fields. Stepping there from the start would take billions of reads.
    recording.playback_position = UINT32_MAX - 1;
    playback_next();
    settle();
    EXPECT_EQ(get_dlg_item_text(windows.playback_window, PLAYBACK_POSITION_FIELD), "4294967295");
    EXPECT_EQ(get_dlg_item_text(windows.playback_window, PLAYBACK_COUNT_FIELD), "4294967295");
    // Written straight into the fields, so these texts are measured without a block that would
    // bring them about.
    set_dlg_item_text(windows.control_panel, PANEL_BYTES_FIELD, "514");
    set_dlg_item_text(windows.control_panel, PANEL_CRC_FIELD, "Fail");
    // Opened last and left open, so the playback window, the control panel and this dialog are
    // measured in one pass.
    create_dialog(FILTERS_DIALOG, windows.playback_window, filters_dialog_proc);
    settle();
    expect_tidy("the largest playback counts");
}

TEST_F(qt_layout, logging_fits_the_largest_count) {
    std::uint64_t cut = 0;
    ASSERT_TRUE(open_log_file(dir.filePath("T991231.DAT").toStdString(), cut));
    // Set after the log is open and one below the largest value: log_block() counts one more, and
    // the field must show 4294967295, not a wrapped 0.
    recording.logged_block_count = UINT32_MAX - 1;
    log_block();
    settle();
    ASSERT_NE(windows.logging_window, 0);
    EXPECT_EQ(get_dlg_item_text(windows.logging_window, LOGGING_COUNT_FIELD), "4294967295");
    expect_tidy("the largest logged count");
}

TEST_F(qt_layout, options_select_file_and_select_graph_fit) {
    click_panel(PANEL_OPTIONS_BOX);
    const std::string deep =
        dir.filePath("ground-station-logs-2026/pass-archive-with-a-long-name/orbit-12345")
            .toStdString();
    // The directories must exist before change_directory can enter them. The long path is there to
    // strain the dialog's directory text.
    std::filesystem::create_directories(deep);
    ASSERT_TRUE(change_directory(deep));
    // Pattern and working directory are both set before the dialog is created, so they are in
    // place when it fills its fields.
    recording.selection_pattern = "*.DAT";
    create_dialog(FILE_SELECTION_DIALOG, windows.control_panel, select_file_dialog_proc);
    settle();
    expect_tidy("options and a deep directory");
}

TEST_F(qt_layout, select_graph_fits) {
    // One block is enough for a playback file. It has to be opened before the dialog is created,
    // because the playback window is the dialog's owner.
    const std::string path = write_log("T991230.DAT", {housekeeping_of(0x80)});
    ASSERT_TRUE(open_playback_file(path));
    settle();
    create_dialog(20, windows.playback_window, select_graph_dialog_proc);
    settle();
    expect_tidy("select graph");
}

namespace {

// Several controls may share the id -1, so for that id the text decides; for other ids `text` is
// ignored. The first match wins. The result points into `texts` and is good only while that vector
// lives unchanged.
const drawn_text* text_of(const std::vector<drawn_text>& texts, int id, const char* text = "") {
    for (const drawn_text& t : texts) {
        if (t.id == id && (id != -1 || t.text == QString::fromLatin1(text))) {
            return &t;
        }
    }
    return nullptr;
}

}  // namespace

// The loss in the Input frame's caption: the largest a count of lost bytes
// reaches in a long run stays inside the frame's corners.
TEST_F(qt_layout, the_input_frame_holds_a_ten_digit_loss) {
    set_dlg_item_text(windows.control_panel, PANEL_INPUT_FRAME, "Lost 1115003345");
    settle();
    expect_tidy("a ten-digit loss");
    const std::vector<drawn_text> texts = drawn_texts(windows.control_panel);
    const drawn_text* frame = text_of(texts, PANEL_INPUT_FRAME);
    ASSERT_NE(frame, nullptr);
    // The frame must show the whole caption; a shortened one would pass the two edge checks below
    // without proving anything.
    EXPECT_EQ(frame->text, QStringLiteral("Lost 1115003345"));
    // Two columns stay free at each end: in a frame on columns 10 to 109 the caption may cover 12
    // to 107.
    EXPECT_GE(frame->ink.left(), frame->control.left() + 2);
    EXPECT_LE(frame->ink.right(), frame->control.right() - 2);
}

// Each of the Earth Sensors header's words stands over its own column: its
// centre within the column's cells, on this machine's fonts.
TEST_F(qt_layout, the_earth_sensor_header_stands_over_its_columns) {
    click_panel(PANEL_NAV_BOX);
    const std::vector<drawn_text> texts = drawn_texts(windows.navigation_window);
    const struct {
        const char* header;
        int antenna, motor;
    } columns[] = {
        {"Orbit", NAV_ANTENNA_ORBIT, NAV_MOTOR_ORBIT},
        {"MA", NAV_ANTENNA_MA, NAV_MOTOR_MA},
        {"Cnt", NAV_ANTENNA_COUNT, NAV_MOTOR_COUNT},
    };
    for (const auto& c : columns) {
        const drawn_text* header = text_of(texts, -1, c.header);
        ASSERT_NE(header, nullptr) << c.header;
        for (int id : {c.antenna, c.motor}) {
            // A missing control gives an empty QRect, whose left is 0 and right is -1. No centre
            // can satisfy both checks below, so the test fails for that column instead of using a
            // null record.
            const QRect cell = find_window(get_dlg_item(windows.navigation_window, id))
                                   ? widget(get_dlg_item(windows.navigation_window, id))->geometry()
                                   : QRect();
            // Only the centre is compared, so a header word wider than its cells still passes.
            EXPECT_GE(header->ink.center().x(), cell.left()) << c.header;
            EXPECT_LE(header->ink.center().x(), cell.right()) << c.header;
        }
    }
}

// The clock reads as one group: the gaps between hours, colons, minutes and
// seconds are no wider than the letters' own spacing allows, on both sides
// of the minutes alike.
TEST_F(qt_layout, the_status_clock_reads_as_one_group) {
    click_panel(PANEL_STATUS_BOX);
    for (const auto& [id, text] :
         {std::pair{STATUS_HOURS, "20"}, {STATUS_MINUTES, "51"}, {STATUS_SECONDS, "38"}}) {
        set_dlg_item_text(windows.status_window, id, text);
    }
    settle();
    const std::vector<drawn_text> texts = drawn_texts(windows.status_window);
    std::vector<const drawn_text*> line;
    for (const drawn_text& t : texts) {
        // The colons are found by their text, the three numbers by their ids.
        if (t.id == STATUS_HOURS || t.id == STATUS_MINUTES || t.id == STATUS_SECONDS ||
            t.text == QStringLiteral(":")) {
            line.push_back(&t);
        }
    }
    // Hours, colon, minutes, colon, seconds. Fatal if wrong, because gaps[2] below would otherwise
    // read past the end.
    ASSERT_EQ(line.size(), 5u);
    // The list follows the order of the dialog's children, which need not run from left to right,
    // while the gaps are taken between neighbours on screen.
    std::sort(line.begin(), line.end(), [](const drawn_text* a, const drawn_text* b) {
        return a->ink.left() < b->ink.left();
    });
    const QFontMetrics metrics(widget(windows.status_window)->font());
    // Half a space's width but at least 2 pixels: a space of 7 allows 3, a space of 3 still allows
    // 2.
    const int slack = std::max(2, metrics.horizontalAdvance(QLatin1Char(' ')) / 2);
    std::vector<int> gaps;
    for (std::size_t i = 1; i < line.size(); ++i) {
        // right() is the last column inside, hence the - 1: ink ending at 25 and the next starting
        // at 27 leave a gap of 1. Texts that touch give 0, and an overlap of one column, -1, is
        // still accepted below.
        gaps.push_back(line[i]->ink.left() - line[i - 1]->ink.right() - 1);
        EXPECT_LE(gaps.back(), slack)
            << line[i - 1]->text.toStdString() << " to " << line[i]->text.toStdString();
        EXPECT_GE(gaps.back(), -1) << line[i - 1]->text.toStdString();
    }
    // gaps[1] lies between the first colon and the minutes, gaps[2] between the minutes and the
    // second colon.
    EXPECT_LE(std::abs(gaps[1] - gaps[2]), 2);  // the minutes centred between the colons
}
