// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "displays/decoders.h"
#include "resources/power_ids.h"
#include "resources/status_ids.h"

namespace {

using status_window = display_test;

// With no frame set, each field shows what a zero byte means for it, which is often not a blank or
// an "off": byte 98 at zero selects transponder B, 287^2 / 1796 gives 45.9 for its transmit power,
// and day 0 is 1 January 1978. The text fields are empty because their first byte already ends
// them.
TEST_F(status_window, all_zero_block_shows_the_resting_values) {
    const hwnd status = open_status();
    const hwnd power = open_power();
    decode_housekeeping();
    expect_fields(status, {
                              {STATUS_MODE, "B"},         {STATUS_TX_PWR, "45.9"},
                              {STATUS_RX_AGC, " 2.0"},    {STATUS_DATE, "Sun 01 Jan 1978"},
                              {STATUS_HOURS, "00"},       {STATUS_MINUTES, "00"},
                              {STATUS_SECONDS, "00"},     {STATUS_ORBIT, "0"},
                              {STATUS_MA, "0"},           {STATUS_PASSBAND, "ON"},
                              {STATUS_POWER, "HI"},       {STATUS_S_BEACON, "OFF"},
                              {STATUS_S_SQUELCH, "---"},  {STATUS_ANT_2M, "LO TX"},
                              {STATUS_ANT_70CM, "HI RX"}, {STATUS_SERI, "0"},
                              {STATUS_RUDAK, "ON"},       {STATUS_LIU, "OFF"},
                              {STATUS_AUX_CHG, "No"},     {STATUS_AUX_USE, "No"},
                              {STATUS_BEACON, "Gen"},     {STATUS_EVENTS, "0"},
                              {STATUS_EVENT_BLOCK, "0"},  {STATUS_MEM_ERRORS, "0"},
                              {STATUS_TEXT, ""},          {STATUS_TEXT_1, ""},
                              {STATUS_TEXT_2, ""},        {STATUS_TEXT_3, ""},
                              {STATUS_NUMBER, ""},        {STATUS_SUN_ANGLE, "0.0"},
                          });
    EXPECT_EQ(text(power, POWER_B_TX_POWER), "45.9");
    // The L field still has its resource text, as no L frame has been decoded; a decoded zero
    // would be padded to five characters.
    EXPECT_EQ(text(power, POWER_L_TX_POWER), "0.0");
}

TEST_F(status_window, l_transponder_uses_its_own_bytes_and_five_character_texts) {
    const hwnd status = open_status();
    const hwnd power = open_power();
    decode_housekeeping();  // B Tx now shows the B figure
    // Bytes 32 and 36 belong to B and would give 19.5 and 6.8. The L bytes stay zero, so the
    // expected 94.1 and 5.0 (75^2 / 1125) can only come from L's own bytes and formulas.
    set_frame({{98, 0x80}, {32, 100}, {36, 200}});
    decode_housekeeping();
    expect_fields(status, {{STATUS_MODE, "L"}, {STATUS_TX_PWR, " 94.1"}, {STATUS_RX_AGC, "  5.0"}});
    EXPECT_EQ(text(power, POWER_B_TX_POWER), "45.9") << "B Tx is the B transponder's alone";
    EXPECT_EQ(text(power, POWER_L_TX_POWER), " 94.1") << "L Tx follows the L transponder";
}

// Each transponder reads its own two bytes; the other's bytes hold other
// values, so a swapped byte or law shows. Values worked out by hand, e.g.
// (287 - 100)^2 / 1796 = 19.47 and (255 - 75)^2 / 1125 = 28.8.
TEST_F(status_window, transmit_power_and_agc_follow_the_active_transponders_square_laws) {
    const hwnd status = open_status();
    const hwnd power = open_power();
    const struct {
        int mode, l_tx, l_agc, b_tx, b_agc;  // frame bytes 98, 1, 29, 32, 36
        const char* tx_power;
        const char* rx_agc;
        // This column depends on the order of the rows. The second row leaves (287 - 255)^2 / 1796
        // = 0.57, shown as 0.6, and the three L rows after it must keep that text whatever byte 32
        // holds, until the last row selects B again.
        const char* b_tx_field;  // the Power window's "B Tx" afterwards
    } cases[] = {
        {0x00, 0, 0, 100, 200, "19.5", " 6.8", "19.5"},
        {0x40, 100, 200, 255, 255, " 0.6", "13.7", " 0.6"},
        {0x80, 100, 200, 255, 255, " 35.8", " 13.9", " 0.6"},
        {0xC0, 255, 255, 100, 200, "  0.0", " 28.8", " 0.6"},
        {0x90, 200, 100, 0, 0, "  5.1", "  0.6", " 0.6"},
        {0x10, 200, 100, 50, 71, "31.3", " 0.0", "31.3"},
    };
    // Bit 7 of the mode byte alone picks the formulas: 0x90 goes with L and 0x10 with B, although
    // 0x10 has no name in the mode table.
    for (const auto& c : cases) {
        set_frame({{98, c.mode}, {1, c.l_tx}, {29, c.l_agc}, {32, c.b_tx}, {36, c.b_agc}});
        decode_housekeeping();
        EXPECT_EQ(text(status, STATUS_TX_PWR), c.tx_power) << "mode " << c.mode;
        EXPECT_EQ(text(status, STATUS_RX_AGC), c.rx_agc) << "mode " << c.mode;
        EXPECT_EQ(text(power, POWER_B_TX_POWER), c.b_tx_field) << "mode " << c.mode;
    }
}

// The mode text and the formulas are decided separately. A value without a name leaves the old
// text standing, while the other fields still follow the bits of the new byte.
TEST_F(status_window, mode_outside_the_table_keeps_the_old_mode_text) {
    const hwnd status = open_status();
    // BS is shown first so that there is an old text to keep, one that differs from the B of an
    // all-zero block.
    set_frame({{98, 0x40}});
    decode_housekeeping();
    EXPECT_EQ(text(status, STATUS_MODE), "BS");
    for (int mode : {0x10, 0x50, 0xD0}) {
        set_frame({{98, mode}});
        decode_housekeeping();
        EXPECT_EQ(text(status, STATUS_MODE), "BS") << "mode byte " << mode;
    }
    // The mode text still says BS here, but with bit 0x40 clear the S-band is off, so the squelch
    // shows dashes and not a state.
    set_frame({{98, 0x10}});
    decode_housekeeping();
    EXPECT_EQ(text(status, STATUS_TX_PWR), "45.9") << "bit 7 clear: the B formulas";
    EXPECT_EQ(text(status, STATUS_S_SQUELCH), "---");
}

TEST_F(status_window, mode_table) {
    const hwnd status = open_status();
    const struct {
        int byte;
        const char* text;
    } modes[] = {{0x00, "B"},  {0x40, "BS"}, {0x80, "L"},
                 {0x90, "JL"}, {0xC0, "LS"}, {0x2F, "B"}};  // bits outside 0xD0 do not count
    // Neighbouring rows expect different texts. Since an unknown mode keeps the old text, a row
    // that failed to match would show the text of the row before it and be caught; 0x2F after LS
    // is such a case.
    for (const auto& m : modes) {
        set_frame({{98, m.byte}});
        decode_housekeeping();
        EXPECT_EQ(text(status, STATUS_MODE), m.text) << "mode byte " << m.byte;
    }
}

// With B on, the 2 m antenna transmits and the 70 cm one receives, and relay bits 0 and 1 choose
// the gain, in opposite senses: setting bit 0 makes 2 m HI, setting bit 1 makes 70 cm LO. With L
// on, the roles swap and the two relay bits have no effect, as the last two rows show.
TEST_F(status_window, antenna_texts) {
    const hwnd status = open_status();
    const struct {
        int mode, relays;
        const char* two_metre;
        const char* seventy_cm;
    } cases[] = {
        {0x00, 0x00, "LO TX", "HI RX"}, {0x00, 0x01, "HI TX", "HI RX"},
        {0x00, 0x02, "LO TX", "LO RX"}, {0x00, 0x03, "HI TX", "LO RX"},
        {0x80, 0x00, "HI RX", "LO TX"}, {0x80, 0x03, "HI RX", "LO TX"},
    };
    for (const auto& c : cases) {
        set_frame({{98, c.mode}, {65, c.relays}});
        decode_housekeeping();
        EXPECT_EQ(text(status, STATUS_ANT_2M), c.two_metre) << c.mode << "/" << c.relays;
        EXPECT_EQ(text(status, STATUS_ANT_70CM), c.seventy_cm) << c.mode << "/" << c.relays;
    }
}

// Every text expected here differs from its resting value in the all-zero test, so a field that
// was not written at all would fail.
TEST_F(status_window, discrete_states_follow_their_bits) {
    const hwnd status = open_status();
    set_frame({{94, 0xC1}, {67, 0x21}, {70, 0x06}, {86, 0xE9}, {98, 0x40}, {65, 0x0C}});
    decode_housekeeping();
    expect_fields(status, {{STATUS_PASSBAND, "OFF"},
                           {STATUS_POWER, "LO"},
                           {STATUS_BEACON, "Eng"},
                           {STATUS_S_BEACON, "ON"},
                           {STATUS_RUDAK, "OFF"},
                           {STATUS_AUX_CHG, "Yes"},
                           {STATUS_AUX_USE, "Yes"},
                           {STATUS_LIU, "ON"},
                           {STATUS_S_SQUELCH, "OFF"},
                           {STATUS_MEM_ERRORS, "7"},
                           {STATUS_SERI, "3"}});
    // Byte 98 keeps 0x40 from the frame above, so the S-band is still on and the change from OFF
    // to ON comes from byte 86 alone.
    set_frame({{86, 0x00}});
    decode_housekeeping();
    EXPECT_EQ(text(status, STATUS_S_SQUELCH), "ON") << "S-band on and the squelch bit clear";
}

// Words are stored low byte first: 0x34 and 0x12 give 0x1234 = 4660. Orbit and event block are
// signed, so 0xFFFF reads -1 and 0x8000 reads -32768, while MA is an unsigned byte. Time parts are
// padded to two digits but neither cut nor range-checked, so 123 hours stays 123.
TEST_F(status_window, counters_words_and_time) {
    const hwnd status = open_status();
    set_frame({{102, 0xFF},
               {103, 0xFF},
               {101, 200},
               {126, 0x34},
               {127, 0x12},
               {105, 7},
               {106, 59},
               {107, 123}});
    // These two bytes are written straight into the block because the event block count is read
    // from this fixed place, not relative to the frame.
    intake.housekeeping_block[382] = 0x00;
    intake.housekeeping_block[383] = 0x80;
    decode_housekeeping();
    expect_fields(status, {{STATUS_ORBIT, "-1"},
                           {STATUS_MA, "200"},
                           {STATUS_EVENTS, "4660"},
                           {STATUS_EVENT_BLOCK, "-32768"},
                           {STATUS_SECONDS, "07"},
                           {STATUS_MINUTES, "59"},
                           {STATUS_HOURS, "123"}});
}

// Events is read at offset 126 from displays.frame_base, the event block count at block byte 382
// whatever the base is. Once the base moves to EVENTS_FRAME_BASE both land on the same two bytes,
// 0x39 and 0x05, which make 0x0539 = 1337.
TEST_F(status_window, events_frame_shows_events_and_event_block_alike) {
    const hwnd status = open_status();
    set_frame({{126, 0x39}, {127, 0x05}}, EVENTS_FRAME_BASE);  // block bytes 382, 383
    // A different count in the ordinary frame lets the first pass tell the two sources apart.
    set_frame({{126, 0x01}, {127, 0x00}});
    decode_housekeeping();
    EXPECT_EQ(text(status, STATUS_EVENTS), "1");
    EXPECT_EQ(text(status, STATUS_EVENT_BLOCK), "1337");
    displays.frame_base = EVENTS_FRAME_BASE;
    decode_housekeeping();
    EXPECT_EQ(text(status, STATUS_EVENTS), "1337");
    EXPECT_EQ(text(status, STATUS_EVENT_BLOCK), "1337");
}

TEST_F(status_window, text_fields_stop_at_a_zero_byte_or_their_length) {
    const hwnd status = open_status();
    // The fill runs past the end of every text field, so a field without a zero byte can only end
    // at its own length: 29 characters for the long text, five for the short ones.
    std::memset(intake.housekeeping_block, 'x', 100);
    intake.housekeeping_block[0] = 'Q';
    // memcpy with an explicit count is needed, since a string copy would stop at the embedded zero
    // and never place the C and D that must not be shown.
    std::memcpy(intake.housekeeping_block + 64, "AB\0CD", 5);
    std::memcpy(intake.housekeeping_block + 80, "12345", 5);
    decode_housekeeping();
    EXPECT_EQ(text(status, STATUS_TEXT), "Q" + std::string(28, 'x'));
    expect_fields(status, {{STATUS_TEXT_1, "AB"},
                           {STATUS_TEXT_2, "xxxxx"},
                           {STATUS_TEXT_3, "12345"},
                           {STATUS_NUMBER, "12345"}});
}

// Only a zero byte or the field length ends a text. Control characters, the line feed and bytes
// from 0x80 up must pass through unchanged. The first text ends at the zero byte after it, while
// the five bytes at offset 72 fill their field completely.
TEST_F(status_window, text_fields_show_non_printing_bytes_as_they_are) {
    const hwnd status = open_status();
    const std::string line = "Q\x01\x09\x7F\xB0\xFF\x0Az";
    const std::string short_text = "\x80\x1B\xA0\xFE\x02";
    std::memcpy(intake.housekeeping_block, line.data(), line.size());
    std::memcpy(intake.housekeeping_block + 72, short_text.data(), short_text.size());
    decode_housekeeping();
    EXPECT_EQ(text(status, STATUS_TEXT), line);
    EXPECT_EQ(text(status, STATUS_TEXT_2), short_text);
}

// The window as a person reads it: each group box with its caption and its
// labels, each label beside the field it names, the alignments of the fields.
TEST(status_template, groups_labels_and_fields) {
    const struct {
        int shade;
        const char* caption;
        std::vector<std::string> labels;
    } groups[] = {
        {137, "", {":", ":", "Mode", "Orbit", "MA"}},
        {152, "Transponder", {"Passband", "Power", "TX Pwr", "RX AGC", "S Beacon", "S Squelch"}},
        {159, "Relays", {"Ant 2M", "Ant 70cm", "SERI", "RUDAK", "LIU"}},
        {107, "Battery", {"VBat", "Bat Net", "Aux Chg", "Aux Use", "Sun Angle"}},
        {171, "Command", {"Number", "Beacon", "Events", "Event Block", "Mem Errors"}},
    };
    // Each group is copied, not referenced, because its labels are sorted below and the table is
    // const.
    for (auto g : groups) {
        const control_template* shade = find_shade(STATUS_DIALOG, g.shade);
        ASSERT_NE(shade, nullptr) << g.shade;
        EXPECT_EQ(shade->text, g.caption);
        // The caption style and the caption text must agree: the group without a caption must not
        // have the style bit set.
        EXPECT_EQ((shade->style & BSS_CAPTION) != 0, *g.caption != '\0') << g.shade;
        // The table lists labels in reading order, so they are sorted before the comparison.
        // Duplicates count, which is why the colon is listed twice.
        std::sort(g.labels.begin(), g.labels.end());
        EXPECT_EQ(fixed_texts_inside(STATUS_DIALOG, g.shade), g.labels) << g.caption;
    }

    const struct {
        int shade;
        const char* label;
        int field;
    } rows[] = {
        {137, "Mode", STATUS_MODE},
        {137, "Orbit", STATUS_ORBIT},
        {137, "MA", STATUS_MA},
        {152, "Passband", STATUS_PASSBAND},
        {152, "Power", STATUS_POWER},
        {152, "TX Pwr", STATUS_TX_PWR},
        {152, "RX AGC", STATUS_RX_AGC},
        {152, "S Beacon", STATUS_S_BEACON},
        {152, "S Squelch", STATUS_S_SQUELCH},
        {159, "Ant 2M", STATUS_ANT_2M},
        {159, "Ant 70cm", STATUS_ANT_70CM},
        {159, "SERI", STATUS_SERI},
        {159, "RUDAK", STATUS_RUDAK},
        {159, "LIU", STATUS_LIU},
        {107, "VBat", STATUS_VBAT},
        {107, "Bat Net", STATUS_BAT_NET},
        {107, "Aux Chg", STATUS_AUX_CHG},
        {107, "Aux Use", STATUS_AUX_USE},
        {107, "Sun Angle", STATUS_SUN_ANGLE},
        {171, "Number", STATUS_NUMBER},
        {171, "Beacon", STATUS_BEACON},
        {171, "Events", STATUS_EVENTS},
        {171, "Event Block", STATUS_EVENT_BLOCK},
        {171, "Mem Errors", STATUS_MEM_ERRORS},
    };
    for (const auto& r : rows) {
        const auto row = row_right_of(STATUS_DIALOG, r.shade, r.label);
        // An empty row has to end the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(row.empty()) << r.label;
        EXPECT_EQ(row.front()->id, r.field) << r.label;
    }

    // The first line reads text, date, then HH:MM:SS; the second the three
    // short texts before Mode, Orbit and MA.
    auto line_of = [](int id) {
        // Collects the controls on one line of the dialog, from left to right. Only static texts
        // with exactly the same y as the given control count, so a field moved by a single unit
        // drops out of the list.
        std::vector<const control_template*> line;
        const auto& controls = zanvik_dialog(STATUS_DIALOG)->controls;
        const auto first = std::find_if(controls.begin(), controls.end(),
                                        [id](const auto& c) { return c.id == id; });
        // The loop takes references, so the stored pointers point at the template's own controls
        // and not at a loop variable.
        for (const control_template& c : controls) {
            if (c.kind == control_kind::static_text && c.y == first->y) {
                line.push_back(&c);
            }
        }
        std::sort(line.begin(), line.end(),
                  [](const auto* a, const auto* b) { return a->x < b->x; });
        std::vector<int> ids;
        for (const control_template* c : line) {
            ids.push_back(c->id);
        }
        return ids;
    };
    // Id 139 is shared by the two colons of the time, and -1 below is the id of the labels before
    // Mode, Orbit and MA, so those are checked by position only.
    EXPECT_EQ(line_of(STATUS_TEXT), (std::vector<int>{STATUS_TEXT, STATUS_DATE, STATUS_HOURS, 139,
                                                      STATUS_MINUTES, 139, STATUS_SECONDS}));
    EXPECT_EQ(line_of(STATUS_TEXT_1),
              (std::vector<int>{STATUS_TEXT_1, STATUS_TEXT_2, STATUS_TEXT_3, -1, STATUS_MODE, -1,
                                STATUS_ORBIT, -1, STATUS_MA}));

    // The hours end at the first colon and the minutes sit centred between
    // the colons, so that the time reads as one group.
    const int right[] = {STATUS_TX_PWR, STATUS_RX_AGC, STATUS_MA, STATUS_SUN_ANGLE, STATUS_HOURS};
    for (const control_template& c : zanvik_dialog(STATUS_DIALOG)->controls) {
        // A static text that is empty in the template is taken to be a value field, and one with
        // text is a label.
        if (c.kind != control_kind::static_text || !c.text.empty()) {
            continue;  // value fields only
        }
        const bool is_right =
            std::find(std::begin(right), std::end(right), c.id) != std::end(right);
        const unsigned long expected = c.id == STATUS_MINUTES ? SS_CENTER
                                       : is_right             ? SS_RIGHT
                                                              : SS_LEFT;
        EXPECT_EQ(c.style & 0x3UL, expected) << "field " << c.id;
        EXPECT_TRUE(c.style & WS_VISIBLE) << "field " << c.id;
    }
}

// Day 0 is a Sunday, so days modulo 7 gives the weekday: 5000 leaves 2, a Tuesday. The rows sit on
// the edges of the calendar: no 29 February in 1978 or 2100 but one in 1980 and 2000, the days
// around the end of signed 32-bit time in January 2038, and 65535, the largest 16-bit count.
TEST(status_date, days_after_1_january_1978_in_english) {
    const struct {
        unsigned days;
        const char* text;
    } cases[] = {
        {0, "Sun 01 Jan 1978"},     {1, "Mon 02 Jan 1978"},     {58, "Tue 28 Feb 1978"},
        {59, "Wed 01 Mar 1978"},    {789, "Fri 29 Feb 1980"},   {5000, "Tue 10 Sep 1991"},
        {8035, "Sat 01 Jan 2000"},  {8094, "Tue 29 Feb 2000"},  {21933, "Tue 19 Jan 2038"},
        {21934, "Wed 20 Jan 2038"}, {44618, "Sun 28 Feb 2100"}, {44619, "Mon 01 Mar 2100"},
        {65535, "Mon 06 Jun 2157"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(status_date_text(c.days), c.text) << "day " << c.days;
    }
}

TEST_F(status_window, date_comes_from_frame_bytes_108_and_109) {
    const hwnd status = open_status();
    // 5000 is 0x1388, low byte first. The low byte 0x88 has its top bit set, so reading it as
    // signed would give a wrong date.
    set_frame({{108, 5000 & 0xFF}, {109, 5000 >> 8}});
    decode_housekeeping();
    EXPECT_EQ(text(status, STATUS_DATE), "Tue 10 Sep 1991");
    // The day count is unsigned: the same two bytes that read -1 as an orbit are day 65535 here.
    set_frame({{108, 0xFF}, {109, 0xFF}});
    decode_housekeeping();
    EXPECT_EQ(text(status, STATUS_DATE), "Mon 06 Jun 2157");
}

}  // namespace
