// SPDX-License-Identifier: GPL-3.0-or-later
// The control panel, driven as a user drives it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "displays/display_windows.h"
#include "displays/message_types.h"
#include "publish/publish_window.h"
#include "recording/logging.h"
#include "resources/message_ids.h"
#include "resources/panel_ids.h"
#include "shell/control_panel.h"
#include "shell/zanvik_fixture.h"

namespace {

// Drives a started program through its control panel and checks that windows, boxes and shared
// state agree. The fixture starts the program before each test body, and a click is followed by a
// pump of the message loop, so effects can be checked right after it. Handles are read from the
// global windows structure, where 0 means closed. Tests place blocks in the intake buffers or feed
// them through reception, then read the control texts. The dropped_files fixture adds files of a
// chosen path length for playback.
class control_panel : public zanvik_run {
protected:
    // The base must set up its state before start() uses it. Settings a test writes in its body
    // come after the start, so only code that reads them later sees them.
    void SetUp() override {
        zanvik_run::SetUp();
        start();
    }
    hwnd panel() const { return windows.control_panel; }
    // Without the pump, messages posted by the click would still be waiting when the test looks at
    // the result.
    void click(int id) {
        user::click(panel(), id);
        host.pump();
    }
    // The texts of a window's controls, in order.
    static std::vector<std::string> control_texts(hwnd window) {
        std::vector<std::string> texts;
        for (hwnd child : find_window(window)->children) {
            texts.push_back(get_window_text(child));
        }
        return texts;
    }
};

// Checks both directions: dragging the panel moves the main window, and moving the main window
// takes the panel along. The stored main position follows in both cases.
TEST_F(control_panel, follows_the_main_window_and_moves_it_when_dragged) {
    user::move(panel(), 300, 200);
    host.pump();
    EXPECT_EQ(bounds_of(windows.main_window).left, 300);
    EXPECT_EQ(bounds_of(panel()), bounds_of(windows.main_window));
    EXPECT_EQ(positions.main.left, 300);
    EXPECT_EQ(positions.main.top, 200);

    // The size is passed back unchanged, so only the position differs.
    const rect main = bounds_of(windows.main_window);
    move_window(windows.main_window, 40, 50, main.width(), main.height(), true);
    host.pump();
    EXPECT_EQ(bounds_of(panel()), bounds_of(windows.main_window));
    EXPECT_EQ(positions.main.left, 40);
    EXPECT_EQ(positions.main.top, 50);
}

TEST_F(control_panel, minimising_the_panel_minimises_the_main_window) {
    user::minimize(panel());
    host.pump();
    EXPECT_TRUE(find_window(windows.main_window)->minimized);
}

struct window_box_case {
    int box;
    // A pointer to member, not a handle: the handle changes as the window opens and closes, so it
    // is looked up in windows at each use.
    hwnd window_handles::*window;
    bool owned_by_main_window;
};

class window_boxes : public control_panel, public ::testing::WithParamInterface<window_box_case> {};

TEST_P(window_boxes, a_box_opens_its_window_and_a_second_click_closes_it) {
    const window_box_case& c = GetParam();
    click(c.box);
    // Kept as a copy, because the member is 0 after the close and the old handle is needed to show
    // that the window itself is gone.
    const hwnd window = windows.*c.window;
    ASSERT_NE(window, 0);
    EXPECT_TRUE(is_window_visible(window));
    EXPECT_EQ(get_owner(window), c.owned_by_main_window ? windows.main_window : panel());
    EXPECT_TRUE(checked(panel(), c.box));

    click(c.box);
    EXPECT_EQ(windows.*c.window, 0);
    EXPECT_FALSE(is_window(window));
    EXPECT_FALSE(checked(panel(), c.box));
}

INSTANTIATE_TEST_SUITE_P(
    boxes, window_boxes,
    ::testing::Values(window_box_case{PANEL_STATUS_BOX, &window_handles::status_window, false},
                      window_box_case{PANEL_NAV_BOX, &window_handles::navigation_window, false},
                      window_box_case{PANEL_POWER_BOX, &window_handles::power_window, false},
                      window_box_case{PANEL_TEMP_BOX, &window_handles::temperature_window, true},
                      window_box_case{PANEL_OPTIONS_BOX, &window_handles::options_window, false}));

TEST_F(control_panel, a_window_without_its_template_does_not_open_and_its_box_stays_clear) {
    // Only the status dialog loses its template; the others still come from the usual source. The
    // source is asked when the box is clicked, so it can be replaced after the start.
    set_template_source(
        [](int number) { return number == STATUS_DIALOG ? nullptr : zanvik_dialog(number); },
        zanvik_menu);
    click(PANEL_STATUS_BOX);
    EXPECT_EQ(windows.status_window, 0);
    EXPECT_FALSE(checked(panel(), PANEL_STATUS_BOX));
}

TEST_F(control_panel, the_radio_group_chooses_the_message_window_and_its_caption) {
    struct row {
        int button;
        std::uint16_t type;
        const char* caption;
    };
    // The type numbers do not follow the order of the buttons, and the first row is not type 1, so
    // a mapping by position would fail.
    const row rows[] = {{PANEL_K_RADIO, 5, "K Frames"}, {PANEL_RAW_RADIO, 1, "Raw Data"},
                        {PANEL_M_RADIO, 2, "M Frames"}, {PANEL_N_RADIO, 3, "N Frames"},
                        {PANEL_L_RADIO, 4, "L Frames"}, {PANEL_Y_RADIO, 6, "Y Frames"}};
    hwnd first = 0;
    for (const row& r : rows) {
        click(r.button);
        ASSERT_NE(windows.message_window, 0);
        // The first click creates the window; the later rows must find the same handle again.
        if (first == 0) {
            first = windows.message_window;
            EXPECT_EQ(get_owner(first), panel());
        }
        EXPECT_EQ(windows.message_window, first);  // one window, its caption changes
        EXPECT_EQ(get_window_text(first), r.caption);
        EXPECT_EQ(displays.message_type, r.type);
        EXPECT_TRUE(checked(panel(), r.button));
        EXPECT_FALSE(checked(panel(), PANEL_OFF_RADIO));
    }
    click(PANEL_OFF_RADIO);
    // first still holds the old handle, so this shows that the window was destroyed and not just
    // forgotten.
    EXPECT_FALSE(is_window(first));
    EXPECT_EQ(windows.message_window, 0);
    EXPECT_EQ(displays.message_type, 0);
}

TEST_F(control_panel, choosing_a_type_shows_the_stored_block_at_once) {
    auto block = data_block('K');
    block[1] = 'H';
    block[2] = 'I';
    // Written straight into the stored block, past reception, so the text can only come from the
    // window reading it when it opens.
    std::memcpy(intake.message_block, block.data(), DATA_BLOCK_SIZE);
    click(PANEL_K_RADIO);
    ASSERT_NE(windows.message_window, 0);
    EXPECT_EQ(get_dlg_item_text(windows.message_window, MESSAGE_FIRST_LINE).substr(0, 3), "KHI");
}

// The stored block is the last one received: choosing its type, or "Raw",
// shows it at once; another type does not.
TEST_F(control_panel, choosing_a_type_shows_the_last_received_block_if_it_matches) {
    auto block = data_block('K');
    block[1] = 'H';
    block[2] = 'I';
    // Here the block goes through reception, which has to store it although no message window is
    // open.
    feed(block);
    ASSERT_EQ(panel_text(PANEL_BLOCK_FIELD), "K");
    click(PANEL_M_RADIO);
    ASSERT_NE(windows.message_window, 0);
    // The stored block is a K block, so the M window opens with an empty line instead of showing a
    // block of another type.
    EXPECT_EQ(get_dlg_item_text(windows.message_window, MESSAGE_FIRST_LINE), "");
    click(PANEL_K_RADIO);
    EXPECT_EQ(get_dlg_item_text(windows.message_window, MESSAGE_FIRST_LINE).substr(0, 3), "KHI");
    // Closes the window first, so "Raw" has to fill a newly opened one and cannot pass on text
    // left from the K choice.
    click(PANEL_OFF_RADIO);
    click(PANEL_RAW_RADIO);
    EXPECT_EQ(get_window_text(windows.message_window), "Raw Data");
    EXPECT_EQ(get_dlg_item_text(windows.message_window, MESSAGE_FIRST_LINE).substr(0, 3), "KHI");
}

// All four display windows follow "Events" at once, each from its own fields.
TEST_F(control_panel, events_redraws_every_open_display_window) {
    auto block = data_block('Q');
    // Changes each byte of the events frame, the 128 bytes from 256 up to 384. XOR with a value
    // that is not zero alters any byte, and the main frame stays as it was, so the two frames can
    // be told apart on screen.
    for (std::size_t i = EVENTS_FRAME_BASE; i < MAIN_FRAME_BASE; ++i) {
        block[i] = static_cast<std::uint8_t>(block[i] ^ 0xA5);
    }
    std::memcpy(intake.housekeeping_block, block.data(), DATA_BLOCK_SIZE);
    const int boxes[] = {PANEL_STATUS_BOX, PANEL_NAV_BOX, PANEL_POWER_BOX, PANEL_TEMP_BOX};
    // In the same order as boxes: entry i is the window that box i opens, and the loops below rely
    // on it.
    hwnd window_handles::*const handles[] = {
        &window_handles::status_window, &window_handles::navigation_window,
        &window_handles::power_window, &window_handles::temperature_window};
    std::vector<std::vector<std::string>> main_frame;
    for (std::size_t i = 0; i < 4; ++i) {
        click(boxes[i]);
        ASSERT_NE(windows.*handles[i], 0);
        // Taken while "Events" is off, as the texts to compare with after each switch.
        main_frame.push_back(control_texts(windows.*handles[i]));
    }
    click(PANEL_EVENTS_BOX);
    for (std::size_t i = 0; i < 4; ++i) {
        // It is enough that one text differs. Fields that happen to read alike in both frames do
        // not fail the test.
        EXPECT_NE(control_texts(windows.*handles[i]), main_frame[i]) << boxes[i];
    }
    click(PANEL_EVENTS_BOX);
    for (std::size_t i = 0; i < 4; ++i) {
        // Switching back must restore the very same texts, so nothing of the events frame may
        // remain.
        EXPECT_EQ(control_texts(windows.*handles[i]), main_frame[i]) << boxes[i];
    }
}

TEST_F(control_panel, events_switches_the_frame_and_redraws_the_open_windows) {
    auto block = data_block('Q');
    for (std::size_t i = EVENTS_FRAME_BASE; i < MAIN_FRAME_BASE; ++i) {
        block[i] = static_cast<std::uint8_t>(block[i] ^ 0x5A);
    }
    std::memcpy(intake.housekeeping_block, block.data(), DATA_BLOCK_SIZE);
    click(PANEL_TEMP_BOX);
    ASSERT_NE(windows.temperature_window, 0);
    const auto main_frame = control_texts(windows.temperature_window);

    click(PANEL_EVENTS_BOX);
    // Written as numbers on purpose of the check: the offsets into the block are fixed at 256 for
    // events and 384 for the main frame.
    EXPECT_EQ(displays.frame_base, 256);
    EXPECT_NE(control_texts(windows.temperature_window), main_frame);

    click(PANEL_EVENTS_BOX);
    EXPECT_EQ(displays.frame_base, 384);
    EXPECT_EQ(control_texts(windows.temperature_window), main_frame);
}

class dropped_files : public control_panel {
protected:
    // A file whose full path has exactly `length` characters.
    std::string file_of_length(std::size_t length) {
        // Joining with an empty name leaves a separator at the end. With a directory part of 30
        // characters and a length of 99, 99 - 30 - 4 = 65 letters and ".DAT" fill it up. The
        // length must be at least the directory part plus 4, or the unsigned subtraction wraps
        // round.
        std::string path = (config_dir / "").string();
        path += std::string(length - path.size() - 4, 'a') + ".DAT";
        EXPECT_EQ(path.size(), length);
        std::ofstream(path, std::ios::binary) << std::string(DATA_BLOCK_SIZE, 'K');
        return path;
    }
    void expect_refused(const char* text) {
        // Protects the reads of box 0 below; it ends this helper only, not the test that calls it.
        ASSERT_EQ(host.message_boxes.size(), 1u);
        EXPECT_EQ(host.message_boxes[0].text, text);
        EXPECT_EQ(host.message_boxes[0].caption, "File Selection");
        EXPECT_EQ(host.message_boxes[0].style, 0x30u);
        EXPECT_EQ(host.message_boxes[0].owner, panel());
        // A refused drop must leave playback as it was: not started.
        EXPECT_EQ(recording.playback_file, nullptr);
    }
};

TEST_F(dropped_files, one_file_with_a_99_character_name_starts_playback) {
    // A directory part of at most 80 characters leaves room for a name within 99: 99 - 80 - 4 = 15
    // letters.
    ASSERT_LE((config_dir / "").string().size(), 80u);
    user::drop_files(panel(), {file_of_length(99)});
    host.pump();
    EXPECT_TRUE(host.message_boxes.empty());
    EXPECT_NE(recording.playback_file, nullptr);
}

TEST_F(dropped_files, a_100_character_name_is_refused) {
    // One character more than the longest that is taken: 99 characters and the closing zero fill
    // the 100-byte buffer, 100 do not fit.
    user::drop_files(panel(), {file_of_length(100)});
    host.pump();
    expect_refused("The path/filename is larger than the Brevok buffer.");
}

TEST_F(dropped_files, two_files_are_refused) {
    // The names get 6 and 7 letters before ".DAT", so they are two different files. Both are
    // short, so the refusal can only be about their number.
    const std::size_t short_name = (config_dir / "").string().size() + 10;
    user::drop_files(panel(), {file_of_length(short_name), file_of_length(short_name + 1)});
    host.pump();
    expect_refused("You can't select more than one file for playback at a time");
}

}  // namespace

namespace {

// "Playback" and "Log Input" only ask: cancelling the file choice leaves
// their boxes clear.
TEST_F(control_panel, cancelling_the_file_choice_leaves_playback_and_logging_off) {
    for (int box : {PANEL_PLAYBACK_BOX, PANEL_LOG_INPUT_BOX}) {
        // The answer has to be set before the click: the file choice is modal and runs inside it.
        host.answer_next_modal([](hwnd dialog) { user::press_escape(dialog); });
        click(box);
        EXPECT_FALSE(checked(panel(), box)) << box;
    }
    EXPECT_EQ(recording.playback_file, nullptr);
    EXPECT_EQ(recording.log_file, nullptr);
    EXPECT_TRUE(host.message_boxes.empty());
}

// The close button that the window manager draws on every window does what
// taking the window away on the panel does: the window goes, its box is
// unticked (the message window's "Off" is marked) and what it stood for ends.
TEST_F(dropped_files, closing_a_window_from_its_frame_is_unticking_its_box) {
    struct close_case {
        const char* name;
        std::function<void()> open;
        hwnd window_handles::*window;
        // The one control checked after the close; the message window has no box, so its entry
        // names the "Off" button.
        int panel_control;  // unticked after the close, or marked for "Off"
    };
    const std::string log_path = (config_dir / "PASS.DAT").string();
    const std::vector<close_case> cases = {
        {"Status", [&] { click(PANEL_STATUS_BOX); }, &window_handles::status_window,
         PANEL_STATUS_BOX},
        {"Nav", [&] { click(PANEL_NAV_BOX); }, &window_handles::navigation_window, PANEL_NAV_BOX},
        {"Power", [&] { click(PANEL_POWER_BOX); }, &window_handles::power_window, PANEL_POWER_BOX},
        {"Temp", [&] { click(PANEL_TEMP_BOX); }, &window_handles::temperature_window,
         PANEL_TEMP_BOX},
        {"Messages", [&] { click(PANEL_M_RADIO); }, &window_handles::message_window,
         PANEL_OFF_RADIO},
        {"Playback",
         [&] {
             // Nine characters more than the directory part: five letters and ".DAT".
             user::drop_files(panel(), {file_of_length((config_dir / "").string().size() + 9)});
         },
         &window_handles::playback_window, PANEL_PLAYBACK_BOX},
        {"Logging",
         [&] {
             // The log is opened directly, which spares the file choice that the panel's box would
             // ask for.
             std::uint64_t cut = 0;
             open_log_file(log_path, cut);
         },
         &window_handles::logging_window, PANEL_LOG_INPUT_BOX},
    };
    // The cases share one running program, so each window must be gone before the next opens;
    // playback, for one, has ended before logging begins.
    for (const close_case& c : cases) {
        c.open();
        host.pump();
        // Read before the close, since the member is cleared with the window.
        const hwnd window = windows.*c.window;
        ASSERT_NE(window, 0) << c.name;
        user::close(window);
        host.pump();
        EXPECT_FALSE(is_window(window)) << c.name;
        EXPECT_EQ(windows.*c.window, 0) << c.name;
        // The expected state is a comparison: true for the "Off" button, which must be marked, and
        // false for the boxes, which must be clear.
        EXPECT_EQ(checked(panel(), c.panel_control), c.panel_control == PANEL_OFF_RADIO) << c.name;
    }
    // What the windows stood for is checked once, after the whole round.
    EXPECT_FALSE(checked(panel(), PANEL_M_RADIO));
    EXPECT_EQ(displays.message_type, MESSAGE_OFF);
    EXPECT_EQ(recording.playback_file, nullptr);
    EXPECT_TRUE(modem->dtr());  // live input is back after playback
    EXPECT_EQ(recording.log_file, nullptr);
    EXPECT_TRUE(host.message_boxes.empty());
}

// Publishing goes on while the viewer runs: its window's close button only
// puts the window out of the way.
TEST_F(control_panel, closing_the_publish_window_minimises_it) {
    const hwnd window = open_publish_window("station", "mqtt://127.0.0.1");
    ASSERT_NE(window, 0);
    user::close(window);
    host.pump();
    // ASSERT, because asking whether a window is minimised means something only while it exists.
    ASSERT_TRUE(is_window(window));
    EXPECT_TRUE(is_iconic(window));
    // The close button did not end it, so the test does, by the call that really closes it.
    close_publish_window();
}

TEST_F(dropped_files, ending_playback_from_the_panel_opens_the_port_again) {
    user::drop_files(panel(), {file_of_length((config_dir / "").string().size() + 10)});
    host.pump();
    ASSERT_NE(windows.playback_window, 0);
    EXPECT_FALSE(modem->dtr());  // playback holds the port closed
    click(PANEL_PLAYBACK_BOX);
    EXPECT_EQ(windows.playback_window, 0);
    EXPECT_EQ(recording.playback_file, nullptr);
    EXPECT_TRUE(modem->dtr());
    // An open port has a number of 0 or more.
    EXPECT_GE(intake.comm_id, 0);
}

// The port opens again with the settings as they are now; one it cannot run
// is reported, and playback is over all the same.
TEST_F(dropped_files, ending_playback_reports_a_port_that_cannot_open_again) {
    user::drop_files(panel(), {file_of_length((config_dir / "").string().size() + 10)});
    host.pump();
    ASSERT_NE(windows.playback_window, 0);
    // Changed while playback holds the port closed, so the first to meet the speed 1234 is the
    // reopening at the click below.
    set_setting("COM", "Speed", "1234");
    click(PANEL_PLAYBACK_BOX);
    EXPECT_EQ(windows.playback_window, 0);
    EXPECT_EQ(recording.playback_file, nullptr);
    EXPECT_FALSE(checked(panel(), PANEL_PLAYBACK_BOX));
    ASSERT_EQ(host.message_boxes.size(), 1u);
    const recorded_message_box& box = host.message_boxes[0];
    // Only the first line is compared; what follows the line break gives the details of the
    // failure.
    EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "Unable to initialise communications");
    EXPECT_EQ(box.caption, "COM Port Error");
    EXPECT_EQ(box.style, 0x30u);
    // The port stayed closed, so the line was not raised again.
    EXPECT_FALSE(modem->dtr());
}

}  // namespace
