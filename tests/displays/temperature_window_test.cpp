// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/number_text.h"
#include "display_fixture.h"
#include "records/field_calibrations.h"
#include "resources/temperature_ids.h"

namespace {

using temperature_window = display_test;

// The temperature of raw byte r as the window shows it, "%5.1f".
std::string temperature_text(int r) {
    // Width 5 is a minimum with one decimal, so shorter numbers are padded with blanks on the
    // left; the array leaves room for the terminator.
    char text[16];
    fixed_text(text, sizeof text, 5, 1, calibration::temperature_c(r));
    return text;
}

// Raw 120 is the zero point and one count is 1/1.71, about 0.58 degrees, so 119 gives " -0.6" and
// 121 gives "  0.6".
TEST(temperature_calibration, calibrates_and_pads_to_five_characters) {
    const struct {
        int raw;
        const char* text;
    } cases[] = {
        {0, "-70.2"},   {100, "-11.7"}, {119, " -0.6"}, {120, "  0.0"},
        {121, "  0.6"}, {150, " 17.5"}, {255, " 78.9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(temperature_text(c.raw), c.text) << "raw " << c.raw;
    }
}

// No byte is set here, so the test rests on the fixture starting with a frame of zeros: (0 - 120)
// / 1.71 = -70.175, shown as "-70.2".
TEST_F(temperature_window, all_zero_frame_shows_the_lowest_value_in_all_24_fields) {
    const hwnd window = open_temperature();
    decode_housekeeping();
    // The loop needs the control ids to run in four blocks of six consecutive numbers, 4 * 6 = 24;
    // renumbering one id breaks it.
    for (int first : {TEMP_TOP, TEMP_WALL_1, TEMP_B_TX, TEMP_L_TX}) {
        for (int id = first; id < first + 6; ++id) {
            EXPECT_EQ(text(window, id), "-70.2") << "control " << id;
        }
    }
}

TEST_F(temperature_window, each_row_reads_its_own_frame_byte) {
    // Distinct raw values per row, so a row reading a neighbour's byte shows up.
    const struct {
        int id;
        int frame_byte;
    } rows[] = {
        {TEMP_TOP, 46},     {TEMP_SERI, 58},   {TEMP_PANEL_1, 34}, {TEMP_PANEL_3, 38},
        {TEMP_PANEL_5, 42}, {TEMP_BOTTOM, 50}, {TEMP_WALL_1, 53},  {TEMP_WALL_2, 49},
        {TEMP_NUT_3, 62},   {TEMP_HELIUM, 33}, {TEMP_N2O4, 54},    {TEMP_UDMH, 61},
        {TEMP_B_TX, 6},     {TEMP_B_RX, 2},    {TEMP_BCR, 14},     {TEMP_MBAT, 30},
        {TEMP_ABAT_1, 22},  {TEMP_ABAT_2, 26}, {TEMP_L_TX, 37},    {TEMP_L_RX, 41},
        {TEMP_S_TX, 57},    {TEMP_RUDAK, 45},  {TEMP_SEU, 18},     {TEMP_IHU, 10},
    };
    int raw = 100;
    for (const auto& row : rows) {
        // The rows get 100, 101 and so on up to 123, which differ by more than the one decimal
        // shown, so no two texts are alike.
        set_frame({{row.frame_byte, raw++}});
    }
    const hwnd window = open_temperature();
    decode_housekeeping();
    // The counter restarts so that the second walk, in the same row order, expects the value each
    // row was given.
    raw = 100;
    for (const auto& row : rows) {
        EXPECT_EQ(text(window, row.id), temperature_text(raw++)) << "control " << row.id;
    }
}

TEST_F(temperature_window, template_has_the_labels_and_right_aligned_values) {
    const hwnd window = open_temperature();
    EXPECT_EQ(get_window_text(window), "Temperature");
    EXPECT_EQ(text(window, TEMP_FRAME), "Temperature [Celcius]");
    expect_fields(window, {{TEMP_TOP - TEMP_LABEL_OFFSET, "Top"},
                           {TEMP_BOTTOM - TEMP_LABEL_OFFSET, "Bottom"},
                           {TEMP_N2O4 - TEMP_LABEL_OFFSET, "N2O4"},
                           {TEMP_B_TX - TEMP_LABEL_OFFSET, "B TX"},
                           {TEMP_ABAT_2 - TEMP_LABEL_OFFSET, "ABAT 2"},
                           {TEMP_IHU - TEMP_LABEL_OFFSET, "IHU"}});
    const window_record* value = find_window(get_dlg_item(window, TEMP_IHU));
    ASSERT_NE(value, nullptr);
    // The mask keeps the two low style bits, which hold the alignment of a static control, and
    // drops the general window bits.
    EXPECT_EQ(value->style & 0x3UL, SS_RIGHT);
}

}  // namespace
