// SPDX-License-Identifier: GPL-3.0-or-later
// Block reception from the in-memory modem on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "intake/reception.h"
#include "resources/message_ids.h"
#include "shell/control_panel.h"
#include "shell/zanvik_fixture.h"

namespace {

class reception : public zanvik_run {
protected:
    void start_with_modem(const char* modem_type) {
        set_setting("COM", "Modem", modem_type);
        start();
    }
    // A block of the given first byte whose second message line reads `text`.
    static std::vector<std::uint8_t> text_block(std::uint8_t byte0, const std::string& text,
                                                std::uint8_t seed) {
        auto block = data_block(byte0, seed);
        std::fill(block.begin() + 64, block.begin() + 128, 0);
        std::copy(text.begin(), text.end(), block.begin() + 64);
        return block;
    }
    static std::string message_line(int line) {
        return get_dlg_item_text(windows.message_window, MESSAGE_FIRST_LINE + line);
    }
    static std::vector<std::uint8_t> part(const std::vector<std::uint8_t>& bytes, std::size_t from,
                                          std::size_t to) {
        return {bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to)};
    }
};

TEST_F(reception, a_good_mk_ii_block_shows_dashes_then_ok_and_is_logged_and_routed) {
    start_with_modem("514");
    log_to_scratch_file();
    const auto data = data_block('Q');
    const auto wire = wire_block(data);

    feed(part(wire, 0, 1));
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "---");
    EXPECT_EQ(panel_text(PANEL_BLOCK_FIELD), "Q");
    EXPECT_EQ(panel_text(PANEL_BYTES_FIELD), "1");

    feed(part(wire, 1, 513));
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "---");
    EXPECT_EQ(intake.rx_count, 513);

    feed(part(wire, 513, 514));
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "OK");
    EXPECT_EQ(panel_text(PANEL_BYTES_FIELD), "514");
    EXPECT_EQ(intake.rx_count, 0);
    EXPECT_EQ(logged_bytes(), data);  // the 512 bytes, without the CRC
    EXPECT_EQ(std::memcmp(intake.housekeeping_block, data.data(), DATA_BLOCK_SIZE), 0);
}

TEST_F(reception, a_bad_block_is_logged_flagged_and_routed_with_the_flag_cleared) {
    start_with_modem("514");
    log_to_scratch_file();
    const auto data = data_block('Q');
    auto wire = wire_block(data);
    wire[100] ^= 0x40;

    feed(wire);
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "Fail");
    const auto logged = logged_bytes();
    ASSERT_EQ(logged.size(), DATA_BLOCK_SIZE);
    EXPECT_EQ(logged[0], 'Q' | BAD_CRC_FLAG);
    EXPECT_EQ(intake.housekeeping_block[0], 'Q');
    EXPECT_EQ(intake.housekeeping_block[100], wire[100]);
    EXPECT_EQ(intake.message_block[0], 'Q');
}

TEST_F(reception, mk_i_blocks_have_no_crc_and_end_at_their_512th_byte) {
    start();  // no "Modem" key: 512
    ASSERT_EQ(intake.block_length, 512);
    const auto first = data_block('K', 3);
    const auto second = data_block('M', 9);

    feed(part(first, 0, 511));
    EXPECT_EQ(intake.rx_count, 511);
    feed(part(first, 511, 512));
    EXPECT_EQ(intake.rx_count, 0);
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "OK");
    EXPECT_EQ(std::memcmp(intake.message_block, first.data(), DATA_BLOCK_SIZE), 0);

    feed(second);  // arbitrary last bytes are no CRC to check
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "OK");
    EXPECT_EQ(std::memcmp(intake.message_block, second.data(), DATA_BLOCK_SIZE), 0);
}

// Mk II: every fault in the 514 bytes fails the check and sets bit 7 in the
// logged copy; a correct CRC behind a byte 0 that already has bit 7 set still
// reads "Fail", since the test looks only at byte 0.
TEST_F(reception, mk_ii_check_results_in_the_panel_and_the_log) {
    start_with_modem("514");
    log_to_scratch_file();
    struct row {
        const char* what;
        std::uint8_t byte0;
        int flip;  // index of a byte to change on the wire, or -1 for none
        const char* crc_field;
        std::uint8_t logged_byte0;
    };
    const row rows[] = {
        {"good", 'K', -1, "OK", 'K'},
        {"payload byte", 'K', 511, "Fail", 'K' | 0x80},
        {"type byte", 'L', 0, "Fail", 'M' | 0x80},
        {"high crc byte", 'M', 512, "Fail", 'M' | 0x80},
        {"low crc byte", 'N', 513, "Fail", 'N' | 0x80},
        {"bit 7 sent with a good crc", 'Y' | 0x80, -1, "Fail", 'Y' | 0x80},
    };
    std::uint8_t seed = 1;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        auto wire = wire_block(data_block(r.byte0, seed++));
        if (r.flip >= 0) {
            wire[static_cast<std::size_t>(r.flip)] ^= 0x01;
        }
        const std::size_t log_before = logged_bytes().size();
        feed(wire);
        EXPECT_EQ(panel_text(PANEL_CRC_FIELD), r.crc_field);
        EXPECT_EQ(intake.rx_count, 0);
        const auto logged = logged_bytes();
        ASSERT_EQ(logged.size(), log_before + DATA_BLOCK_SIZE);
        EXPECT_EQ(logged[log_before], r.logged_byte0);
        EXPECT_TRUE(std::equal(wire.begin() + 1, wire.begin() + DATA_BLOCK_SIZE,
                               logged.begin() + static_cast<long>(log_before) + 1));
        EXPECT_EQ(intake.message_block[0], r.logged_byte0 & 0x7F);
    }
}

// The texts of every control of the four housekeeping windows.
std::vector<std::string> housekeeping_texts() {
    std::vector<std::string> texts;
    for (hwnd window : {windows.status_window, windows.navigation_window, windows.power_window,
                        windows.temperature_window}) {
        for (hwnd control : find_window(window)->children) {
            texts.push_back(find_window(control)->text);
        }
    }
    return texts;
}

TEST_F(reception, a_failed_q_block_fills_the_housekeeping_windows_as_its_good_twin_does) {
    start_with_modem("514");
    for (int box : {PANEL_STATUS_BOX, PANEL_NAV_BOX, PANEL_POWER_BOX, PANEL_TEMP_BOX}) {
        user::click(windows.control_panel, box);
    }
    host.pump();
    ASSERT_NE(windows.status_window, 0);
    ASSERT_NE(windows.navigation_window, 0);
    ASSERT_NE(windows.power_window, 0);
    ASSERT_NE(windows.temperature_window, 0);
    const auto twin = wire_block(data_block('Q', 50));
    feed(twin);
    const auto good_texts = housekeeping_texts();
    feed(wire_block(data_block('Q', 1)));
    ASSERT_NE(housekeeping_texts(), good_texts);

    auto failed = twin;
    failed[513] ^= 0x01;  // the CRC is wrong, the data are the twin's
    feed(failed);
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "Fail");
    EXPECT_EQ(housekeeping_texts(), good_texts);
}

// Mk I: nothing is checked, yet a byte 0 with bit 7 set reads as a failed
// block, is logged as received, and is routed by its other seven bits.
TEST_F(reception, a_mk_i_byte_0_with_bit_7_set_shows_fail_and_routes_by_the_rest) {
    start();
    user::click(windows.control_panel, PANEL_RAW_RADIO);
    ASSERT_NE(windows.message_window, 0);
    log_to_scratch_file();
    struct row {
        std::uint8_t byte0;
        std::uint8_t routed;
        bool decoded;
    };
    std::uint8_t seed = 1;
    for (const row& r : {row{'Q' | 0x80, 'Q', true}, row{'K' | 0x80, 'K', false},
                         row{0x80, 0x00, false}, row{0xFF, 0x7F, false}}) {
        SCOPED_TRACE(int(r.byte0));
        const std::vector<std::uint8_t> housekeeping_before(
            intake.housekeeping_block, intake.housekeeping_block + DATA_BLOCK_SIZE);
        const std::string text = "raw " + std::to_string(seed);
        auto block = text_block(r.byte0, text, seed++);
        const std::size_t log_before = logged_bytes().size();
        feed(block);
        EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "Fail");
        EXPECT_EQ(panel_text(PANEL_BLOCK_FIELD), "---");
        EXPECT_EQ(logged_bytes().at(log_before), r.byte0);
        EXPECT_EQ(message_line(1), text);  // shown under "Raw"
        block[0] = r.routed;
        EXPECT_EQ(std::memcmp(intake.message_block, block.data(), DATA_BLOCK_SIZE), 0);
        const auto& expected_housekeeping = r.decoded ? block : housekeeping_before;
        EXPECT_EQ(
            std::memcmp(intake.housekeeping_block, expected_housekeeping.data(), DATA_BLOCK_SIZE),
            0);
    }
}

TEST_F(reception, a_failed_block_of_type_zero_reaches_a_letter_view_never_but_its_letter_does) {
    start();
    user::click(windows.control_panel, PANEL_K_RADIO);
    ASSERT_NE(windows.message_window, 0);
    feed(text_block(0x80, "type zero", 1));
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "Fail");
    EXPECT_NE(message_line(1), "type zero");
    feed(text_block('K' | 0x80, "failed K", 2));
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "Fail");
    EXPECT_EQ(message_line(1), "failed K");
}

TEST_F(reception, the_block_field_shows_known_letters_and_dashes_for_the_rest) {
    start();
    struct row {
        std::uint8_t first;
        const char* shown;
    };
    for (const row& r :
         {row{'K', "K"}, row{'L', "L"}, row{'M', "M"}, row{'N', "N"}, row{'Q', "Q"}, row{'Y', "Y"},
          row{'A', "---"}, row{'k', "---"}, row{0x00, "---"}, row{'Q' | 0x80, "---"}}) {
        feed({r.first});
        EXPECT_EQ(panel_text(PANEL_BLOCK_FIELD), r.shown) << int(r.first);
        EXPECT_EQ(intake.rx_block[0], r.first);
        feed(std::vector<std::uint8_t>(511, 0x20));  // the rest is still collected and routed
        EXPECT_EQ(intake.rx_count, 0);
    }
}

TEST_F(reception, a_pause_of_500_ms_with_the_block_line_inactive_drops_the_partial_block) {
    start();
    modem->set_modem_status(0);  // CTS, the block line, inactive
    feed(std::vector<std::uint8_t>(100, 'K'));
    host.advance(300);
    feed(std::vector<std::uint8_t>(50, 'K'));  // bytes restart the 500 ms
    host.advance(499);
    EXPECT_EQ(intake.rx_count, 150);
    host.advance(1);
    EXPECT_EQ(intake.rx_count, 0);
    EXPECT_EQ(panel_text(PANEL_BYTES_FIELD), "150");  // the fields stay
    EXPECT_FALSE(timer_running(windows.main_window, RECEPTION_TIMER));

    feed({'N'});
    EXPECT_EQ(panel_text(PANEL_BLOCK_FIELD), "N");
    EXPECT_EQ(intake.rx_count, 1);
}

// Every run of reception restarts the timer while the line is inactive, also
// one that finds no byte waiting.
TEST_F(reception, a_notification_without_bytes_restarts_the_timer_too) {
    start();
    modem->set_modem_status(0);
    feed(std::vector<std::uint8_t>(100, 'K'));
    host.advance(300);
    send_message(windows.main_window, WM_COMMNOTIFY, 0, make_lparam(0, 0));
    host.advance(499);
    EXPECT_EQ(intake.rx_count, 100);
    host.advance(1);
    EXPECT_EQ(intake.rx_count, 0);
}

TEST_F(reception, a_partial_block_stays_while_the_block_line_is_active) {
    start();
    modem->set_modem_status(MS_CTS_ON);
    feed(std::vector<std::uint8_t>(100, 'K'));
    EXPECT_FALSE(timer_running(windows.main_window, RECEPTION_TIMER));
    host.advance(60000);
    EXPECT_EQ(intake.rx_count, 100);
    feed(std::vector<std::uint8_t>(412, 'K'));
    EXPECT_EQ(intake.rx_count, 0);
}

TEST_F(reception, a_timer_started_while_the_line_was_inactive_still_fires) {
    start();
    modem->set_modem_status(0);
    feed(std::vector<std::uint8_t>(10, 'K'));
    modem->set_modem_status(MS_CTS_ON);
    host.advance(200);
    feed(std::vector<std::uint8_t>(10, 'K'));  // the line is active: no restart
    host.advance(300);
    EXPECT_EQ(intake.rx_count, 0);
}

TEST_F(reception, a_block_line_chosen_in_memory_applies_at_the_next_test) {
    start();
    modem->set_modem_status(MS_CTS_ON);
    intake.block_mask = MS_RLSD_ON;  // as the Options window sets it
    feed({'K'});
    EXPECT_TRUE(timer_running(windows.main_window, RECEPTION_TIMER));
}

TEST_F(reception, each_notification_numbers_the_temperature_window_caption) {
    start();
    user::click(windows.control_panel, PANEL_TEMP_BOX);
    ASSERT_NE(windows.temperature_window, 0);
    for (const char* caption : {"Evnt 0", "Evnt 1", "Evnt 2"}) {
        feed({'K'});
        EXPECT_EQ(get_window_text(windows.temperature_window), caption);
    }
    EXPECT_EQ(intake.comm_event_count, 3);
}

TEST_F(reception, notifications_count_while_the_temperature_window_is_closed) {
    start();
    send_message(windows.main_window, WM_COMMNOTIFY, 0, make_lparam(CN_RECEIVE, 0));
    EXPECT_EQ(intake.comm_event_count, 1);
    user::click(windows.control_panel, PANEL_TEMP_BOX);
    ASSERT_NE(windows.temperature_window, 0);
    const std::string own_caption = get_window_text(windows.temperature_window);
    EXPECT_NE(own_caption, "Evnt 0");
    send_message(windows.main_window, WM_COMMNOTIFY, 0, make_lparam(CN_RECEIVE, 0));
    EXPECT_EQ(get_window_text(windows.temperature_window), "Evnt 1");
}

// A receive notification reads, clears the port's error and reads again, so
// bytes held back by a pending error arrive in its second run; any other
// notification leaves the error in place and reads nothing.
TEST_F(reception, a_receive_notification_reads_twice_around_clearing_the_error) {
    start();
    modem->inject_error(CE_OVERRUN);
    modem->feed({'K', 'K', 'K'});
    send_message(windows.main_window, WM_COMMNOTIFY, 0, make_lparam(0, 0));
    EXPECT_EQ(intake.rx_count, 0);
    send_message(windows.main_window, WM_COMMNOTIFY, 0, make_lparam(CN_RECEIVE, 0));
    EXPECT_EQ(intake.rx_count, 3);
}

// Only the low word of the long parameter carries the flags, and only flags
// of exactly CN_RECEIVE clear a pending port error between the two reads.
TEST_F(reception, only_a_notification_of_exactly_cn_receive_clears_the_error) {
    start();
    struct row {
        lparam lp;
        std::uint16_t read;
    };
    for (const row& r :
         {row{make_lparam(0, 0), 0}, row{make_lparam(2, 0), 0}, row{make_lparam(5, 0), 0},
          row{make_lparam(CN_RECEIVE, 0xFFFF), 3}, row{make_lparam(CN_RECEIVE, 0), 3}}) {
        SCOPED_TRACE(r.lp);
        modem->inject_error(CE_OVERRUN);
        modem->feed({'K', 'K', 'K'});
        const std::uint16_t events = intake.comm_event_count;
        EXPECT_EQ(send_message(windows.main_window, WM_COMMNOTIFY, 0, r.lp), 0);
        EXPECT_EQ(intake.comm_event_count, events + 1);
        EXPECT_EQ(intake.rx_count, r.read);
        // Clear the error, take what is left and start the next row afresh.
        send_message(windows.main_window, WM_COMMNOTIFY, 0, make_lparam(CN_RECEIVE, 0));
        host.pump();
        on_reception_timer();
    }
}

// Playback feeds the same router: a live partial block is gone once a played
// block is shown, a reception timer left running only zeroes the count, and
// the first live byte after playback starts a new block.
TEST_F(reception, playback_between_live_blocks_leaves_reception_at_a_block_start) {
    start();
    modem->set_modem_status(0);
    feed(std::vector<std::uint8_t>(100, 'K'));
    ASSERT_EQ(intake.rx_count, 100);
    ASSERT_TRUE(timer_running(windows.main_window, RECEPTION_TIMER));

    const std::filesystem::path file = config_dir / "PLAY.DAT";
    {
        const auto block = data_block('M', 4);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(block.data()), DATA_BLOCK_SIZE);
    }
    user::drop_files(windows.control_panel, {file.string()});
    host.pump();
    ASSERT_NE(windows.playback_window, 0);
    EXPECT_EQ(intake.message_block[0], 'M');
    EXPECT_EQ(intake.rx_count, 0);
    host.advance(1000);
    EXPECT_FALSE(timer_running(windows.main_window, RECEPTION_TIMER));
    EXPECT_EQ(intake.message_block[0], 'M');

    user::click(windows.control_panel, PANEL_PLAYBACK_BOX);
    host.pump();
    ASSERT_EQ(windows.playback_window, 0);
    modem->set_modem_status(MS_CTS_ON);
    feed({'N'});
    EXPECT_EQ(intake.rx_count, 1);
    EXPECT_EQ(panel_text(PANEL_BLOCK_FIELD), "N");
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "---");
    feed(std::vector<std::uint8_t>(511, 'n'));
    EXPECT_EQ(intake.message_block[0], 'N');
    EXPECT_EQ(intake.rx_count, 0);
}

}  // namespace
