// Block reception from the in-memory modem on the virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "intake/reception.h"
#include "shell/control_panel.h"
#include "shell/zanvik_fixture.h"

namespace {

class reception : public zanvik_run {
protected:
    void start_with_modem(const char* modem_type) {
        set_setting("COM", "Modem", modem_type);
        start();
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
    EXPECT_EQ(std::memcmp(intake.housekeeping_block, data.data(), BLOCK_SIZE), 0);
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
    ASSERT_EQ(logged.size(), BLOCK_SIZE);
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
    EXPECT_EQ(std::memcmp(intake.message_block, first.data(), BLOCK_SIZE), 0);

    feed(second);  // arbitrary last bytes are no CRC to check
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "OK");
    EXPECT_EQ(std::memcmp(intake.message_block, second.data(), BLOCK_SIZE), 0);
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

}  // namespace
