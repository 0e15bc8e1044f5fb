// SPDX-License-Identifier: GPL-3.0-or-later
// Input logging driven from the control panel's "Log Input" box, with blocks
// arriving from the memory modem through the real reception.
#include "recording/logging.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/positions.h"
#include "recording/recording_state.h"
#include "recording_fixture.h"
#include "resources/file_selection_ids.h"
#include "resources/logging_ids.h"
#include "resources/playback_ids.h"
#include "shell/control_panel.h"
#include "support/full_disk.h"

namespace recording_test {
namespace {

std::time_t fixed_now = 0;
std::time_t fixed_clock() {
    return fixed_now;
}

std::time_t utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

// CRC-16/CCITT-FALSE, as the Mk II modem appends it (high byte first).
std::vector<std::uint8_t> with_crc(std::vector<std::uint8_t> block, bool corrupt) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : block) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
        }
    }
    if (corrupt) {
        crc ^= 0x0101;
    }
    block.push_back(static_cast<std::uint8_t>(crc >> 8));
    block.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return block;
}

class logging : public recording_fixture {
protected:
    void SetUp() override {
        recording_fixture::SetUp();
        fixed_now = utc(2026, 12, 22, 10, 30, 0);
    }

    void start(int modem_block_length = 512) {
        if (modem_block_length == 514) {
            write_private_profile_string("COM", "Modem", "514", "ZANVIK.INI");
        }
        start_application();
        recording.log_clock = fixed_clock;
    }

    // Clicks "Log Input" and answers the file selection with `script`.
    void click_log_input(headless_host::modal_script script) {
        host.answer_next_modal(std::move(script));
        user::click(windows.control_panel, PANEL_LOG_INPUT_BOX);
    }
    void start_logging_proposed() {
        click_log_input([](hwnd dialog) { user::click(dialog, IDOK); });
    }
    void start_logging_into(const std::string& typed) {
        click_log_input([typed](hwnd dialog) {
            user::type_text(dialog, SELECT_FILE_NAME_FIELD, typed);
            user::click(dialog, IDOK);
        });
    }
    void log_under_size_limit(rlim_t limit) {
        start();
        start_logging_proposed();
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        auto* previous_handler = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        receive_block(make_block('Q', 1));
        receive_block(make_block('M', 2));
        receive_block(make_block('K', 3));
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previous_handler);

        ASSERT_EQ(host.message_boxes.size(), 1u);
        EXPECT_EQ(host.message_boxes[0].text, "Unable to write to the log file.\nFile too large");
        EXPECT_EQ(host.message_boxes[0].caption, "Logging Error");
        EXPECT_EQ(host.message_boxes[0].style, MB_ICONEXCLAMATION);
        EXPECT_EQ(recording.log_file, nullptr);
        EXPECT_EQ(recording.logged_block_count, 2u);
        EXPECT_EQ(size_of("T261222.DAT"), 1024u);
        EXPECT_EQ(log_box(), 0);
        EXPECT_EQ(windows.logging_window, 0);

        start_logging_proposed();
        receive_block(make_block('N', 4));
        stop_logging();
        const std::vector<std::uint8_t> logged = read_file(temp / "T261222.DAT");
        ASSERT_EQ(logged.size(), 3u * 512);
        EXPECT_EQ(std::vector<std::uint8_t>(logged.begin() + 1024, logged.end()),
                  make_block('N', 4));
        EXPECT_EQ(host.message_boxes.size(), 1u);  // the file was whole: nothing to say
    }
    int log_box() const { return check_of(windows.control_panel, PANEL_LOG_INPUT_BOX); }
    std::uintmax_t size_of(const std::string& name) const { return fs::file_size(temp / name); }
};

TEST_F(logging, appends_to_the_file_of_the_day_and_flushes_every_block) {
    start();
    write_blocks(temp / "T261222.DAT", std::vector<std::uint8_t>(40, 'Q'));
    const std::vector<std::uint8_t> before = read_file(temp / "T261222.DAT");
    click_log_input([&](hwnd dialog) {
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_NAME_FIELD), "T261222.DAT");
        EXPECT_EQ(list_items(dialog, SELECT_FILE_FILE_LIST),
                  (std::vector<std::string>{"T261222.DAT"}));
        user::click(dialog, IDOK);
    });
    ASSERT_NE(windows.logging_window, 0);
    EXPECT_EQ(log_box(), 1);
    EXPECT_EQ(get_window_text(windows.logging_window), "Logging");
    EXPECT_EQ(dlg_text(windows.logging_window, LOGGING_NAME_FIELD), "T261222.DAT");
    EXPECT_EQ(dlg_text(windows.logging_window, LOGGING_COUNT_FIELD), "0");
    EXPECT_FALSE(is_window_enabled(get_dlg_item(windows.logging_window, LOGGING_RESUME_BUTTON)));
    EXPECT_TRUE(is_window_enabled(get_dlg_item(windows.logging_window, LOGGING_PAUSE_BUTTON)));

    for (std::uint8_t type : {'K', 'M', 'Q'}) {
        receive_block(make_block(type, type));
    }
    // Still open: what is on disk is every block so far.
    EXPECT_EQ(size_of("T261222.DAT"), 43u * 512);
    EXPECT_EQ(dlg_text(windows.logging_window, LOGGING_COUNT_FIELD), "3");
    EXPECT_EQ(recording.logged_block_count, 3u);
    const std::vector<std::uint8_t> after = read_file(temp / "T261222.DAT");
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_EQ(after[40 * 512], 'K');
    EXPECT_EQ(after[42 * 512 + 7], 'Q');
}

TEST_F(logging, the_days_file_in_another_case_is_proposed_by_its_own_name) {
    start();
    write_blocks(temp / "t261222.dat", std::vector<std::uint8_t>(2, 'Q'));
    click_log_input([&](hwnd dialog) {
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_NAME_FIELD), "t261222.dat");
        user::click(dialog, IDOK);
    });
    ASSERT_NE(windows.logging_window, 0);
    receive_block(make_block('K', 1));
    stop_logging();
    // The day's log goes on in the one file: no second one beside it.
    EXPECT_EQ(size_of("t261222.dat"), 3u * 512);
    EXPECT_FALSE(fs::exists(temp / "T261222.DAT"));
}

TEST_F(logging, stores_a_failed_mk2_block_with_its_flag_and_without_its_crc) {
    start(514);
    ASSERT_EQ(intake.block_length, 514);
    start_logging_proposed();
    receive_block(with_crc(make_block('M', 3), false));
    receive_block(with_crc(make_block('Q', 4), true));
    const std::vector<std::uint8_t> file = read_file(temp / "T261222.DAT");
    ASSERT_EQ(file.size(), 2u * 512);
    EXPECT_EQ(file[0], 'M');
    EXPECT_EQ(file[512], 'Q' | BAD_CRC_FLAG);
    EXPECT_EQ(file[1023], 4);
    EXPECT_EQ(dlg_text(windows.control_panel, PANEL_CRC_FIELD), "Fail");
}

// The Mk I modem has no CRC, so no block is flagged by the system; a byte 0
// of 0x80 or above is stored as it came and reads back as a failed block.
TEST_F(logging, stores_mk1_blocks_exactly_as_received_whatever_their_first_byte) {
    start();
    ASSERT_EQ(intake.block_length, 512);
    start_logging_proposed();
    const std::uint8_t firsts[] = {'Q', 0x80, 'K' | BAD_CRC_FLAG, 0xFF, 0x00};
    std::vector<std::uint8_t> expected;
    for (std::uint8_t first : firsts) {
        std::vector<std::uint8_t> block = make_block(first, 0xA5);
        block[511] = first;
        receive_block(block);
        expected.insert(expected.end(), block.begin(), block.end());
    }
    EXPECT_EQ(read_file(temp / "T261222.DAT"), expected);
    EXPECT_EQ(dlg_text(windows.logging_window, LOGGING_COUNT_FIELD), "5");
}

// The Logging window opens where it was left ("Logging Left", "Logging Top"),
// keeps its place as it is moved, and closes only when logging stops: Escape
// does not end it, and its frame's close button stops logging as unticking
// "Log Input" does.
TEST_F(logging, the_window_keeps_its_place_and_closes_only_when_logging_stops) {
    write_private_profile_string("Windows", "Logging Left", "300", "ZANVIK.INI");
    write_private_profile_string("Windows", "Logging Top", "200", "ZANVIK.INI");
    start();
    start_logging_proposed();
    ASSERT_NE(windows.logging_window, 0);
    rect bounds;
    ASSERT_TRUE(get_window_rect(windows.logging_window, bounds));
    EXPECT_EQ(bounds.left, 300);
    EXPECT_EQ(bounds.top, 200);
    EXPECT_EQ(get_owner(windows.logging_window), windows.control_panel);
    EXPECT_EQ(find_window(windows.logging_window)->class_name, "bordlg");

    user::move(windows.logging_window, 420, 310);
    EXPECT_EQ(positions.logging.left, 420);
    EXPECT_EQ(positions.logging.top, 310);

    const hwnd window = windows.logging_window;
    user::press_escape(window);
    host.pump();
    EXPECT_EQ(windows.logging_window, window);
    EXPECT_TRUE(is_window(window));
    EXPECT_EQ(log_box(), 1);
    receive_block(make_block('Q'));
    EXPECT_EQ(size_of("T261222.DAT"), 512u);

    // Stopping closes it; the next start opens it where it was moved to.
    user::close(window);
    EXPECT_FALSE(is_window(window));
    EXPECT_EQ(log_box(), 0);
    start_logging_proposed();
    ASSERT_TRUE(get_window_rect(windows.logging_window, bounds));
    EXPECT_EQ(bounds.left, 420);
    EXPECT_EQ(bounds.top, 310);

    // The end of the run keeps the place for the next run.
    user::close(windows.control_panel);
    host.pump();
    EXPECT_EQ(recording.log_file, nullptr);
    EXPECT_EQ(get_private_profile_int("Windows", "Logging Left", 0, "ZANVIK.INI"), 420u);
    EXPECT_EQ(get_private_profile_int("Windows", "Logging Top", 0, "ZANVIK.INI"), 310u);
}

// The count is the number of blocks written since the start, in decimal,
// beyond 16 bits too.
TEST_F(logging, the_count_shows_every_block_written) {
    start();
    start_logging_proposed();
    recording.logged_block_count = 65535;
    receive_block(make_block('Q'));
    EXPECT_EQ(dlg_text(windows.logging_window, LOGGING_COUNT_FIELD), "65536");
    recording.logged_block_count = 99999;
    receive_block(make_block('K'));
    EXPECT_EQ(dlg_text(windows.logging_window, LOGGING_COUNT_FIELD), "100000");
}

// A log chosen in another directory: the window names the file alone.
TEST_F(logging, the_window_shows_the_file_name_without_its_directory) {
    start();
    fs::create_directories(temp / "passes");
    start_logging_into("passes/PASS1.DAT");
    ASSERT_NE(windows.logging_window, 0);
    EXPECT_EQ(dlg_text(windows.logging_window, LOGGING_NAME_FIELD), "PASS1.DAT");
    receive_block(make_block('M'));
    EXPECT_EQ(fs::file_size(temp / "passes" / "PASS1.DAT"), 512u);
}

TEST_F(logging, pause_keeps_the_file_and_the_count_and_resume_goes_on_at_the_end) {
    start();
    start_logging_proposed();
    receive_block(make_block('Q'));
    user::click(windows.logging_window, LOGGING_PAUSE_BUTTON);
    EXPECT_EQ(recording.logging_active, 0);
    EXPECT_TRUE(is_window_enabled(get_dlg_item(windows.logging_window, LOGGING_RESUME_BUTTON)));
    EXPECT_FALSE(is_window_enabled(get_dlg_item(windows.logging_window, LOGGING_PAUSE_BUTTON)));
    receive_block(make_block('K', 9));
    EXPECT_EQ(intake.message_block[1], 9);  // the displays still get it
    EXPECT_EQ(size_of("T261222.DAT"), 512u);
    EXPECT_EQ(dlg_text(windows.logging_window, LOGGING_COUNT_FIELD), "1");
    EXPECT_EQ(log_box(), 1);

    user::click(windows.logging_window, LOGGING_RESUME_BUTTON);
    EXPECT_EQ(recording.logging_active, 1);
    EXPECT_FALSE(is_window_enabled(get_dlg_item(windows.logging_window, LOGGING_RESUME_BUTTON)));
    EXPECT_TRUE(is_window_enabled(get_dlg_item(windows.logging_window, LOGGING_PAUSE_BUTTON)));
    receive_block(make_block('L'));
    EXPECT_EQ(size_of("T261222.DAT"), 1024u);
    EXPECT_EQ(read_file(temp / "T261222.DAT")[512], 'L');
    EXPECT_EQ(dlg_text(windows.logging_window, LOGGING_COUNT_FIELD), "2");
}

TEST_F(logging, stop_closes_everything_and_a_new_start_continues_the_file) {
    start();
    start_logging_proposed();
    receive_block(make_block('Q'));
    user::click(windows.control_panel, PANEL_LOG_INPUT_BOX);
    EXPECT_EQ(log_box(), 0);
    EXPECT_EQ(windows.logging_window, 0);
    EXPECT_EQ(recording.log_file, nullptr);
    EXPECT_EQ(recording.logging_active, 0);
    receive_block(make_block('K'));
    EXPECT_EQ(size_of("T261222.DAT"), 512u);

    start_logging_proposed();
    EXPECT_EQ(dlg_text(windows.logging_window, LOGGING_COUNT_FIELD), "0");
    receive_block(make_block('M'));
    EXPECT_EQ(size_of("T261222.DAT"), 1024u);
    EXPECT_EQ(recording.logged_block_count, 1u);
}

TEST_F(logging, proposes_the_name_of_the_utc_date) {
    start();
    struct moment {
        std::time_t when;
        const char* name;
    };
    const moment moments[] = {
        {utc(2026, 12, 31, 23, 59, 59), "T261231.DAT"},
        {utc(2026, 12, 31, 23, 59, 59) + 1, "T270101.DAT"},
        {utc(2000, 2, 29, 0, 0, 0), "T000229.DAT"},
    };
    // The date is the universal one whatever the zone: 00:30 local time one
    // hour ahead of UTC is still the previous day.
    const char* zone = std::getenv("TZ");
    const std::string saved_zone = zone ? zone : "";
    setenv("TZ", "ZNV-1", 1);
    tzset();
    EXPECT_EQ(default_log_name(utc(2026, 12, 21, 23, 30, 0)), "T261221.DAT");
    EXPECT_EQ(default_log_name(utc(2027, 1, 1, 0, 30, 0)), "T270101.DAT");
    if (zone) {
        setenv("TZ", saved_zone.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    for (const moment& m : moments) {
        EXPECT_EQ(default_log_name(m.when), m.name);
        fixed_now = m.when;
        std::string proposed;
        click_log_input([&](hwnd dialog) {
            proposed = dlg_text(dialog, SELECT_FILE_NAME_FIELD);
            user::click(dialog, IDCANCEL);
        });
        EXPECT_EQ(proposed, m.name);
    }
    // The name does not change while a log is open.
    fixed_now = utc(2026, 12, 31, 23, 59, 59);
    start_logging_proposed();
    fixed_now += 1;
    receive_block(make_block('Q'));
    EXPECT_EQ(dlg_text(windows.logging_window, LOGGING_NAME_FIELD), "T261231.DAT");
    EXPECT_EQ(size_of("T261231.DAT"), 512u);
    EXPECT_FALSE(fs::exists(temp / "T270101.DAT"));
}

TEST_F(logging, cancel_leaves_logging_off) {
    start();
    recording.logged_block_count = 5;
    click_log_input([](hwnd dialog) { user::click(dialog, IDCANCEL); });
    EXPECT_EQ(recording.logged_block_count, 0u);  // set to 0 before the choice
    EXPECT_EQ(log_box(), 0);
    EXPECT_EQ(windows.logging_window, 0);
    EXPECT_EQ(recording.log_file, nullptr);
    receive_block(make_block('Q'));
    EXPECT_FALSE(fs::exists(temp / "T261222.DAT"));
    EXPECT_TRUE(host.message_boxes.empty());
}

// A marked box with no log file open: a click stops nothing and starts
// nothing (no file selection is offered).
TEST_F(logging, a_marked_box_without_a_file_does_nothing) {
    start();
    send_dlg_item_message(windows.control_panel, PANEL_LOG_INPUT_BOX, BM_SETCHECK, 1, 0);
    bool offered = false;
    click_log_input([&](hwnd dialog) {
        offered = true;
        user::click(dialog, IDCANCEL);
    });
    EXPECT_FALSE(offered);
    EXPECT_EQ(log_box(), 1);
    EXPECT_EQ(windows.logging_window, 0);
    EXPECT_EQ(recording.log_file, nullptr);
}

TEST_F(logging, a_file_that_cannot_be_opened_is_reported) {
    start();
    // A name whose link leads into a directory that does not exist.
    fs::create_symlink("/zanvik-no-such-directory/x.DAT", temp / "dangling.DAT");
    start_logging_into("dangling.DAT");
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text, "Unable to open the file.\nNo such file or directory");
    EXPECT_EQ(host.message_boxes[0].caption, "Logging Error");
    EXPECT_EQ(host.message_boxes[0].style, MB_ICONEXCLAMATION);
    EXPECT_EQ(host.message_boxes[0].owner, windows.control_panel);
    EXPECT_EQ(log_box(), 0);
    EXPECT_EQ(windows.logging_window, 0);
}

// Only a regular file is logged into: a FIFO (with or without a reader) or a
// device would block the program or swallow the blocks, so it is refused at
// once with the message of a file that cannot be opened.
TEST_F(logging, a_fifo_or_a_device_is_refused_without_blocking) {
    start();
    ASSERT_EQ(mkfifo((temp / "nobody.DAT").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((temp / "reader.DAT").c_str(), 0600), 0);
    const int reader = ::open((temp / "reader.DAT").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fs::create_symlink("/dev/full", temp / "full.DAT");
    for (const char* name : {"nobody.DAT", "reader.DAT", "full.DAT"}) {
        SCOPED_TRACE(name);
        host.message_boxes.clear();
        start_logging_into(name);
        ASSERT_EQ(host.message_boxes.size(), 1u);
        EXPECT_EQ(host.message_boxes[0].text, "Unable to open the file.\nnot a regular file");
        EXPECT_EQ(host.message_boxes[0].caption, "Logging Error");
        EXPECT_EQ(log_box(), 0);
        EXPECT_EQ(windows.logging_window, 0);
        EXPECT_EQ(recording.log_file, nullptr);
    }
    ::close(reader);
    // Reception goes on.
    receive_block(make_block('K'));
    EXPECT_EQ(dlg_text(windows.control_panel, PANEL_BLOCK_FIELD), "K");
}

// A file-size limit makes the third write fail, at a block boundary or part
// way into the block: the file is cut back to the two whole blocks, which stay
// in the file and in the count, and a later run appends at a block boundary.
TEST_F(logging, a_write_failing_at_a_size_limit_leaves_whole_blocks_only) {
    log_under_size_limit(2 * 512);
}

TEST_F(logging, a_write_cut_short_by_a_size_limit_is_cut_back_to_whole_blocks) {
    log_under_size_limit(2 * 512 + 272);
}

// A full disk: the message's second line says so, and the blocks written
// before stay in the file.
TEST_F(logging, a_full_disk_is_named_as_the_reason) {
    start();
    fs::create_directory(temp / "disk");
    full_disk disk(temp / "disk");
    start_logging_into("disk/FULL.DAT");
    ASSERT_TRUE(host.message_boxes.empty());
    receive_block(make_block('Q', 1));
    disk.fill();
    // The file's last page of the disk may still take a few blocks.
    for (int i = 0; i < 16 && host.message_boxes.empty(); ++i) {
        receive_block(make_block('M', 2));
    }
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text,
              std::string("Unable to write to the log file.\n") +
                  (disk.real() ? "No space left on device" : "File too large"));
    EXPECT_EQ(size_of("disk/FULL.DAT"), recording.logged_block_count * 512u);
    EXPECT_EQ(recording.log_file, nullptr);
}

// A partial block at the end of a file (from a program that died mid-write)
// is cut off before the first block is appended, and the user is told.
TEST_F(logging, appending_to_a_file_with_a_partial_block_cuts_it_off_first) {
    start();
    write_blocks(temp / "T261222.DAT", {'Q', 'M', 'K'});
    {
        std::FILE* file = std::fopen((temp / "T261222.DAT").c_str(), "ab");
        ASSERT_NE(file, nullptr);
        std::fwrite("partial", 1, 7, file);
        std::fclose(file);
    }
    const std::vector<std::uint8_t> before = read_file(temp / "T261222.DAT");
    start_logging_proposed();
    ASSERT_NE(windows.logging_window, 0);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text,
              "The file ended in a partial block of 7 bytes, which was cut off.");
    EXPECT_EQ(host.message_boxes[0].caption, "Logging Error");
    EXPECT_EQ(size_of("T261222.DAT"), 3u * 512);
    receive_block(make_block('N', 9));
    const std::vector<std::uint8_t> after = read_file(temp / "T261222.DAT");
    ASSERT_EQ(after.size(), 4u * 512);
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 3 * 512, before.begin()));
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + 3 * 512, after.end()), make_block('N', 9));
}

TEST_F(logging, nothing_is_written_during_a_playback) {
    start();
    write_blocks(temp / "PLAY.DAT", {'Q', 'M'});
    start_logging_proposed();
    user::drop_files(windows.control_panel, {in_temp("PLAY.DAT")});
    host.pump();
    ASSERT_NE(windows.playback_window, 0);
    receive_block(make_block('K'));
    EXPECT_EQ(size_of("T261222.DAT"), 0u);
    EXPECT_NE(windows.logging_window, 0);
    EXPECT_NE(recording.log_file, nullptr);

    user::click(windows.playback_window, PLAYBACK_END_BUTTON);
    receive_block(make_block('L'));
    // Whether the bytes sent while the port was closed come through after it
    // reopens is the driver's affair; the block sent now is logged.
    const std::vector<std::uint8_t> file = read_file(temp / "T261222.DAT");
    ASSERT_GE(file.size(), 512u);
    EXPECT_EQ(file[file.size() - 512], 'L');
}

}  // namespace
}  // namespace recording_test
