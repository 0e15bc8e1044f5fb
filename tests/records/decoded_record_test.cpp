// SPDX-License-Identifier: GPL-3.0-or-later
// The decoded record: fields at the limits of their calibrations against
// values worked out by hand, values that carry over from block to block, and
// the record as the windows show it, the same whether they are open or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/app_windows.h"
#include "common/block.h"
#include "displays/decode_pass.h"
#include "displays/housekeeping_windows.h"
#include "headless/headless_host.h"
#include "intake/router.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "records/decoded_record.h"
#include "support/app_test.h"

namespace {

using frame_bytes = std::initializer_list<std::pair<int, int>>;
// NaN compares unequal even to itself, so the tests recognise it with std::isnan and not with ==.
constexpr double NONE = NAN;  // a discrete state or a text: no value

// One block and what a single field must make of it. A pair in frame is a byte number within the
// main frame and its value, not an offset in the block. The list does not own its pairs: their
// array lives as long as field_cases, so a copy of a row must not outlive that table.
struct field_case {
    const char* what;
    std::size_t slot;
    frame_bytes frame;  // main frame bytes; the rest of the block is zero
    // The source bytes in the order the field reports them, which need not be frame order: panels
    // power gives byte 27 before byte 0.
    std::vector<std::uint8_t> raw;
    double value;
    // The exact text, padding included: a temperature of zero is "  0.0", not "0.0".
    const char* text;
};

// Worked out by hand from each calibration (single precision, then printf's format).
const field_case field_cases[] = {
    {"temperature at raw 0: -120 / 1.71",
     field_slot(record_window::temperature, TEMP_TOP),
     {{46, 0}},
     {0},
     -70.17544,
     "-70.2"},
    {"temperature at its zero point",
     field_slot(record_window::temperature, TEMP_IHU),
     {{10, 120}},
     {120},
     0.0,
     "  0.0"},
    {"temperature at raw 255: 135 / 1.71",
     field_slot(record_window::temperature, TEMP_L_TX),
     {{37, 255}},
     {255},
     78.94737,
     " 78.9"},
    {"current below its zero point reads 0",
     field_slot(record_window::power, POWER_BCR_OUT_CURRENT),
     {{23, 14}},
     {14},
     0.0,
     "   0"},
    {"current at raw 255: 240 * 24.27",
     field_slot(record_window::power, POWER_BCR_OUT_CURRENT),
     {{23, 255}},
     {255},
     5824.8,
     "5825"},
    {"voltage below its zero point stays negative",
     field_slot(record_window::power, POWER_BATTERY_VOLTAGE),
     {{4, 0}},
     {0},
     -0.795,
     "-0.8"},
    {"voltage at raw 255: 245 * 0.0795",
     field_slot(record_window::status, STATUS_VBAT),
     {{4, 255}},
     {255},
     19.4775,
     "19.5"},
    {"panels power: 1213.5 mA at 33.4 V",
     field_slot(record_window::power, POWER_PANELS_POWER),
     {{27, 115}, {0, 210}},
     {115, 210},
     40.5309,
     "40.5"},
    {"B transmitter at raw 0: 287^2 / 1796",
     field_slot(record_window::power, POWER_B_TX_POWER),
     {},
     {0x00, 0},
     45.86247,
     "45.9"},
    {"B transmitter at raw 255: 32^2 / 1796",
     field_slot(record_window::status, STATUS_TX_PWR),
     {{32, 255}},
     {0x00, 255},
     0.570156,
     " 0.6"},
    {"L transmitter at raw 0: 261^2 / 724",
     field_slot(record_window::power, POWER_L_TX_POWER),
     {{98, 0x80}},
     {0x80, 0},
     94.08978,
     " 94.1"},
    {"L receiver at raw 255: 180^2 / 1125",
     field_slot(record_window::status, STATUS_RX_AGC),
     {{98, 0x80}, {29, 255}},
     {0x80, 255},
     28.8,
     " 28.8"},
    {"sun angle at the widest difference, 127 - (-128)",
     field_slot(record_window::navigation, NAV_SUN_ANGLE),
     {{71, 0x80}, {72, 127}},
     {0x80, 127},
     1.217688,
     "1.2"},
    {"sun angle, SS 2 - SS 1 = -128",
     field_slot(record_window::status, STATUS_SUN_ANGLE),
     {{71, 0}, {72, 0x80}},
     {0, 0x80},
     -60.00369,
     "-60.0"},
    {"illumination at a sun angle of -60.0: cos is 0.4999",
     field_slot(record_window::navigation, NAV_ILLUMINATION),
     {{71, 0}, {72, 0x80}},
     {0, 0x80},
     49,
     "49"},
    {"spin at raw 0",
     field_slot(record_window::navigation, NAV_SPIN_RPM),
     {},
     {0},
     141.54,
     "141.5"},
    {"spin at raw 255: 141.54 - 246.84",
     field_slot(record_window::navigation, NAV_SPIN_RPM),
     {{28, 255}},
     {255},
     -105.3,
     "-105.3"},
    {"BCR input set point at -128",
     field_slot(record_window::power, POWER_SET_V_IN),
     {{68, 0x80}},
     {0x80},
     16.3,
     "16.3"},
    {"BCR output set point at 127",
     field_slot(record_window::power, POWER_SET_V_OUT),
     {{69, 127}},
     {127},
     17.52,
     "17.5"},
    {"orbit word 0xFFFF is signed",
     field_slot(record_window::status, STATUS_ORBIT),
     {{102, 0xFF}, {103, 0xFF}},
     {0xFF, 0xFF},
     -1,
     "-1"},
    {"earth sensor orbit: its low byte under the orbit's high byte",
     field_slot(record_window::navigation, NAV_ANTENNA_ORBIT),
     {{78, 0x34}, {103, 0x12}},
     {0x34, 0x12},
     4660,
     "4660"},
    {"date of day 0",
     field_slot(record_window::status, STATUS_DATE),
     {},
     {0, 0},
     0,
     "Sun 01 Jan 1978"},
    {"date of day 17532",
     field_slot(record_window::status, STATUS_DATE),
     {{108, 17532 & 0xFF}, {109, 17532 >> 8}},
     {17532 & 0xFF, 17532 >> 8},
     17532,
     "Thu 01 Jan 2026"},
    {"hours with a leading zero",
     field_slot(record_window::status, STATUS_HOURS),
     {{107, 7}},
     {7},
     7,
     "07"},
    {"a relay bit",
     field_slot(record_window::status, STATUS_LIU),
     {{86, 0x01}},
     {0x01},
     NONE,
     "ON"},
    {"both antennas switched for the L transponder",
     field_slot(record_window::status, STATUS_ANT_70CM),
     {{98, 0x80}},
     {0x80, 0},
     NONE,
     "LO TX"},
    {"squelch without the S band",
     field_slot(record_window::status, STATUS_S_SQUELCH),
     {{86, 0x08}},
     {0x00, 0x08},
     NONE,
     "---"},
    {"the mode byte",
     field_slot(record_window::status, STATUS_MODE),
     {{98, 0xC0}},
     {0xC0},
     NONE,
     "LS"},
    {"an earth sensor marker",
     field_slot(record_window::navigation, NAV_ANTENNA_MARK),
     {{83, 9}},
     {9},
     NONE,
     "*"},
};

// Builds a housekeeping block in a buffer that must hold DATA_BLOCK_SIZE bytes. The clearing comes
// first because callers count on unnamed bytes being 0: the "spin at raw 0" row names no byte at
// all and still expects raw 0.
void fill_block(std::uint8_t* block, frame_bytes frame) {
    std::memset(block, 0, DATA_BLOCK_SIZE);
    block[0] = 'Q';
    for (const auto& [n, value] : frame) {
        // The pairs hold ints, so the value is narrowed here. Day 17532 is passed as 17532 & 0xFF
        // = 124 in byte 108 and 17532 >> 8 = 68 in byte 109.
        block[MAIN_FRAME_BASE + n] = static_cast<std::uint8_t>(value);
    }
}

using decoded_record_test = app_test;

TEST_F(decoded_record_test, fields_at_the_limits_of_their_calibrations) {
    for (const field_case& c : field_cases) {
        std::uint8_t block[DATA_BLOCK_SIZE];
        fill_block(block, c.frame);
        // A new record for each case, because a record keeps the values that a block does not
        // write, and a text left by an earlier case could hide a missing one.
        decoded_record record;
        decode_housekeeping_block(record, block, MAIN_FRAME_BASE);
        const decoded_field& field = record.field(c.slot);
        EXPECT_EQ(field.text(), c.text) << c.what;
        // Copied into a vector so that the length is compared along with the bytes.
        EXPECT_EQ(std::vector<std::uint8_t>(field.raw().begin(), field.raw().end()), c.raw)
            << c.what;
        // NONE cannot go through EXPECT_NEAR, since comparisons with NaN are false. Such rows
        // check instead that the value is NaN and that the field is not of the number kind.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(field.value())) << c.what;
            EXPECT_NE(record_fields[c.slot].field->kind, field_kind::number) << c.what;
        } else {
            // The tolerance is relative above 1 and absolute below it, to leave room for single
            // precision: 5824.8 may be off by about 0.0058, and 0.570156 by 0.000001.
            EXPECT_NEAR(field.value(), c.value, 1e-6 * std::max(1.0, std::fabs(c.value))) << c.what;
            EXPECT_EQ(record_fields[c.slot].field->kind, field_kind::number) << c.what;
        }
        EXPECT_TRUE(field.written()) << c.what;
    }
}

TEST_F(decoded_record_test, a_text_field_holds_the_block_bytes_up_to_the_first_zero) {
    std::uint8_t block[DATA_BLOCK_SIZE];
    fill_block(block, {});
    // Eight bytes without the literal's terminator. The text ends at byte 8, which fill_block left
    // at zero, and the copy puts 'Q' back in byte 0.
    std::memcpy(block, "Q ZK-1 \xB0", 8);
    std::memcpy(block + 64, "V3.21xyz", 8);  // Text 1 takes five bytes at most
    decoded_record record;
    decode_housekeeping_block(record, block, MAIN_FRAME_BASE);
    const decoded_field& text = record.field(field_slot(record_window::status, STATUS_TEXT));
    EXPECT_EQ(text.text(), "Q ZK-1 \xB0");
    // The raw bytes stop before the zero, so they are as many as the characters shown.
    EXPECT_EQ(text.raw().size(), 8u);
    EXPECT_TRUE(std::isnan(text.value()));
    EXPECT_EQ(record.field(field_slot(record_window::status, STATUS_TEXT_1)).text(), "V3.21");
}

// Sends a block through the shared receive buffer and the router instead of decoding it directly.
// The result is then in current_record, which keeps its state from one call to the next.
void route(frame_bytes frame) {
    fill_block(intake.rx_block, frame);
    route_block();
}

// B Tx and L Tx show the transponder that is on and keep their last value
// while it is off; a mode byte without a text keeps the Mode field.
TEST_F(decoded_record_test, values_carry_over_between_blocks) {
    constexpr std::size_t b_tx = field_slot(record_window::power, POWER_B_TX_POWER);
    constexpr std::size_t l_tx = field_slot(record_window::power, POWER_L_TX_POWER);
    constexpr std::size_t mode = field_slot(record_window::status, STATUS_MODE);
    const struct {
        const char* what;
        frame_bytes frame;
        const char* b_tx;
        const char* l_tx;
        const char* mode;
        // Whether this very block wrote the field. A text that is only carried over has false
        // here.
        bool b_written, l_written, mode_written;
    } blocks[] = {
        {"B on", {{98, 0x00}, {32, 187}, {1, 40}}, " 5.6", "0.0", "B", true, false, true},
        {"L on", {{98, 0x80}, {32, 0}, {1, 40}}, " 5.6", " 67.5", "L", false, true, true},
        {"B on, no mode text", {{98, 0x10}, {32, 255}}, " 0.6", " 67.5", "L", true, false, false},
        {"L on again, no mode text",
         {{98, 0xD0}, {1, 255}},
         " 0.6",
         "  0.0",
         "L",
         false,
         true,
         false},
    };
    // The order of the rows matters, as each builds on the texts left by the one before. Row 1 has
    // B on, so B Tx is (287 - 187)^2 / 1796 = 5.6, while L Tx still has its starting text "0.0",
    // without padding. Row 2 turns L on: L Tx becomes (261 - 40)^2 / 724 = 67.5 and B Tx stays at
    // " 5.6", although byte 32 is now 0.
    for (const auto& block : blocks) {
        route(block.frame);
        EXPECT_EQ(current_record().field(b_tx).text(), block.b_tx) << block.what;
        EXPECT_EQ(current_record().field(l_tx).text(), block.l_tx) << block.what;
        EXPECT_EQ(current_record().field(mode).text(), block.mode) << block.what;
        EXPECT_EQ(current_record().field(b_tx).written(), block.b_written) << block.what;
        EXPECT_EQ(current_record().field(l_tx).written(), block.l_written) << block.what;
        EXPECT_EQ(current_record().field(mode).written(), block.mode_written) << block.what;
    }
    // A text block leaves the fields as they are and brings its own lines.
    std::memset(intake.rx_block, 0, DATA_BLOCK_SIZE);
    // The copies leave out the terminators, and the cleared bytes after them end the lines. The
    // second line starts 64 bytes into the block.
    std::memcpy(intake.rx_block, "K first line", 12);
    std::memcpy(intake.rx_block + 64, "second", 6);
    route_block();
    EXPECT_FALSE(current_record().housekeeping());
    EXPECT_EQ(current_record().line(0), "K first line");
    EXPECT_EQ(current_record().line(1), "second");
    // Still the text from the last housekeeping row, (261 - 255)^2 / 724, which rounds to 0.0.
    EXPECT_EQ(current_record().field(l_tx).text(), "  0.0");
    EXPECT_EQ(current_record().crc(), "OK");
}

TEST_F(decoded_record_test, only_changed_texts_are_marked_changed) {
    constexpr std::size_t top = field_slot(record_window::temperature, TEMP_TOP);
    constexpr std::size_t seri = field_slot(record_window::temperature, TEMP_SERI);
    route({{46, 200}, {58, 100}});
    // Only byte 46 differs. The top temperature goes from (200 - 120) / 1.71 = 46.8 to 47.4, so
    // its text changes; the other field is written again with the same text, which must count as
    // written but not as changed.
    route({{46, 201}, {58, 100}});
    EXPECT_TRUE(current_record().field(top).changed());
    EXPECT_FALSE(current_record().field(seri).changed());
    EXPECT_TRUE(current_record().field(seri).written());
}

// Blocks of every kind, bytes at random: every mode combination, text
// blocks between, failed checks.
std::vector<std::vector<std::uint8_t>> random_blocks(int count) {
    // The fixed seed makes each call return the same sequence. The tests below need this: one
    // repeats its blocks by calling again, and another compares two runs block by block. Adding or
    // moving a draw changes the blocks that follow.
    std::mt19937 random(23);
    const std::uint8_t types[] = {'Q', 'Q', 'Q', 'K', 'M', 'X', 'Q' | BAD_CRC_FLAG};
    std::vector<std::vector<std::uint8_t>> blocks;
    for (int i = 0; i < count; ++i) {
        std::vector<std::uint8_t> block(DATA_BLOCK_SIZE);
        for (std::uint8_t& byte : block) {
            byte = static_cast<std::uint8_t>(random());
        }
        // Set after the random fill, which would otherwise overwrite it. Four of the seven entries
        // are 'Q', one of them with BAD_CRC_FLAG, so housekeeping blocks come up more often than
        // the other types.
        block[0] = types[random() % std::size(types)];
        // Puts a zero somewhere in bytes 1 to 28, so that the text at the start of the block ends
        // there at the latest.
        block[1 + random() % 28] = 0;
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// Copies the texts into strings of their own, so that the list stays valid when the next block
// changes the record.
std::vector<std::string> record_texts() {
    std::vector<std::string> texts;
    for_each_field(current_record(), [&](const field_descriptor&, const decoded_field& field) {
        texts.emplace_back(field.text());
    });
    return texts;
}

// A number is formatted once for a value of its raw bytes and then taken
// from the record's memory of texts: a long-lived record, through blocks
// whose frame bytes all take each value (twice, shuffled the second time)
// and through random blocks (twice), shows for each block what a fresh
// record formats for it, and marks changed exactly the texts that differ
// from the block before.
TEST_F(decoded_record_test, remembered_texts_are_the_texts_formatted_afresh) {
    std::vector<std::vector<std::uint8_t>> blocks;
    std::vector<int> values;
    for (int r = 0; r < 256; ++r) {
        values.push_back(r);
    }
    for (int round = 0; round < 2; ++round) {
        for (const int r : values) {
            std::vector<std::uint8_t> block(DATA_BLOCK_SIZE);
            fill_block(block.data(), {});
            // The mode byte, number 98, takes the value too, so this sweep also goes through the
            // modes and not only through the calibrations.
            std::memset(block.data() + MAIN_FRAME_BASE, r, 128);
            blocks.push_back(block);
        }
        // The shuffle after the first round sets the order of the second. Values then return after
        // different neighbours, when the kept record has already met them.
        std::shuffle(values.begin(), values.end(), std::mt19937(31));
    }
    blocks.push_back(blocks.back());  // the same block again changes nothing
    for (int round = 0; round < 2; ++round) {
        // Both rounds get the same 200 blocks, as random_blocks starts from its seed on each call.
        // In the second round the kept record has seen their values before.
        for (std::vector<std::uint8_t>& block : random_blocks(200)) {
            // The blocks go straight to the housekeeping decoder, without the router to sort them
            // by type, so each is made a housekeeping block.
            block[0] = 'Q';
            blocks.push_back(block);
        }
    }
    // Lives through all the blocks, so its remembered texts and its changed marks build up over
    // the whole run.
    decoded_record kept;
    std::vector<std::string> before;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        decode_housekeeping_block(kept, blocks[b].data(), MAIN_FRAME_BASE);
        // Has nothing remembered, so its texts come from this block alone and serve as the
        // reference for the kept record.
        decoded_record fresh;
        decode_housekeeping_block(fresh, blocks[b].data(), MAIN_FRAME_BASE);
        for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
            const decoded_field& field = kept.field(slot);
            if (!field.written()) {
                continue;  // a value carried over ("B Tx" in L mode) is the kept one's own
            }
            ASSERT_EQ(field.text(), fresh.field(slot).text())
                << record_fields[slot].field->name << " in block " << b;
            // The first block has no predecessor to compare with, so the changed marks are checked
            // from the second one on.
            if (!before.empty()) {
                ASSERT_EQ(field.changed(), field.text() != before[slot])
                    << record_fields[slot].field->name << " in block " << b;
            }
        }
        // Refilled only after the checks, which need the texts of the previous block. The list is
        // read by slot number above, so for_each_field must visit the fields in slot order. Fields
        // that were not written are stored too; leaving them out would shift the later entries.
        before.clear();
        for_each_field(kept, [&](const field_descriptor&, const decoded_field& field) {
            before.emplace_back(field.text());
        });
    }
}

// Runs once for each frame base. The parameter is true for the events frame and false for the main
// frame.
class record_and_windows : public app_test, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        app_test::SetUp();
        displays.frame_base = GetParam() ? EVENTS_FRAME_BASE : MAIN_FRAME_BASE;
    }
    // Each block's record, routed with the four windows open or with none.
    std::vector<std::vector<std::string>> route_all(bool windows_open) {
        if (windows_open) {
            // As the control panel opens them: each decodes the stored block at once.
            for (const housekeeping_window& row : housekeeping_windows) {
                // row.handle is a pointer to the member of windows that stores this window's
                // handle. The comparison below finds the window again through the same member.
                windows.*row.handle = create_dialog(row.dialog, 0, row.proc);
                decode_housekeeping();
            }
        }
        std::vector<std::vector<std::string>> records;
        for (const std::vector<std::uint8_t>& block : random_blocks(300)) {
            // route_block takes no argument and works on the shared receive buffer, so the block
            // has to be copied there first.
            std::memcpy(intake.rx_block, block.data(), DATA_BLOCK_SIZE);
            route_block();
            records.push_back(record_texts());
            if (windows_open) {
                // Checked after each block, since the next one replaces what the windows show.
                expect_windows_show_the_record();
            }
        }
        return records;
    }
    // Finds each field's window through its section and its control through the field's id, then
    // compares the two texts. The windows must be open, so route_all calls this only when it has
    // created them. A failed ASSERT_EQ leaves just the lambda for that field, and the remaining
    // fields are still compared.
    static void expect_windows_show_the_record() {
        for_each_field(current_record(), [](const field_descriptor& d, const decoded_field& field) {
            const hwnd window = windows.*housekeeping_window_of(d.section->window).handle;
            ASSERT_EQ(get_dlg_item_text(window, d.field->id), field.text())
                << d.section->caption << "/" << d.field->name;
        });
    }
    // Built with the fixture, before SetUp, and destroyed after TearDown, so it is there whenever
    // a test creates a window.
    headless_host host;
};

TEST_P(record_and_windows, the_record_is_what_the_windows_show_and_needs_none_of_them) {
    const auto with_windows = route_all(true);
    // Separates the two runs. Without it the second would start from the last record of the first,
    // and a value that the opening blocks do not write, such as B Tx while L is on, could differ
    // for that reason alone.
    reset_app_state();
    // Chosen again after the reset, so that both runs decode the same frame.
    displays.frame_base = GetParam() ? EVENTS_FRAME_BASE : MAIN_FRAME_BASE;
    const auto without_windows = route_all(false);
    // Equal lengths are required before the loop uses one index for both lists.
    ASSERT_EQ(with_windows.size(), without_windows.size());
    for (std::size_t i = 0; i < with_windows.size(); ++i) {
        ASSERT_EQ(with_windows[i], without_windows[i]) << "block " << i + 1;
    }
}

// The lambda names the two instances "main" and "events" in the test output, in place of
// GoogleTest's index numbers.
INSTANTIATE_TEST_SUITE_P(frames, record_and_windows, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "events" : "main"; });

}  // namespace
