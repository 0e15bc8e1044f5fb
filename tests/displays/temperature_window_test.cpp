#include "common/text_buffer.h"
#include "display_fixture.h"
#include "displays/decoders.h"

namespace {

using temperature_window = display_test;

TEST(format_temperature, calibrates_and_pads_to_five_characters) {
    const struct {
        int raw;
        const char* text;
    } cases[] = {
        {0, "-70.2"},   {100, "-11.7"}, {119, " -0.6"}, {120, "  0.0"},
        {121, "  0.6"}, {150, " 17.5"}, {255, " 78.9"},
    };
    for (const auto& c : cases) {
        format_temperature(static_cast<std::uint8_t>(c.raw));
        EXPECT_STREQ(text_buffer, c.text) << "raw " << c.raw;
    }
}

TEST_F(temperature_window, all_zero_frame_shows_the_lowest_value_in_all_24_fields) {
    const hwnd window = open_temperature();
    decode_housekeeping();
    for (int first : {107, 119, 131, 143}) {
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
        {107, 46}, {108, 58}, {109, 34}, {110, 38}, {111, 42}, {112, 50}, {119, 53}, {120, 49},
        {121, 62}, {122, 33}, {123, 54}, {124, 61}, {131, 6},  {132, 2},  {133, 14}, {134, 30},
        {135, 22}, {136, 26}, {143, 37}, {144, 41}, {145, 57}, {146, 45}, {147, 18}, {148, 10},
    };
    int raw = 100;
    for (const auto& row : rows) {
        set_frame({{row.frame_byte, raw++}});
    }
    const hwnd window = open_temperature();
    decode_housekeeping();
    raw = 100;
    for (const auto& row : rows) {
        format_temperature(static_cast<std::uint8_t>(raw++));
        EXPECT_EQ(text(window, row.id), text_buffer) << "control " << row.id;
    }
}

TEST_F(temperature_window, closed_window_formats_nothing) {
    // Only the temperature decoder runs here, so the shared buffer must stay as it was.
    std::snprintf(text_buffer, TEXT_BUFFER_SIZE, "untouched");
    decode_temperature();
    EXPECT_STREQ(text_buffer, "untouched");
}

TEST_F(temperature_window, template_has_the_labels_and_right_aligned_values) {
    const hwnd window = open_temperature();
    EXPECT_EQ(get_window_text(window), "Temperature");
    EXPECT_EQ(text(window, 149), "Temperature [Celcius]");
    expect_fields(window, {{101, "Top"},
                           {106, "Bottom"},
                           {117, "N2O4"},
                           {125, "B TX"},
                           {130, "ABAT 2"},
                           {142, "IHU"}});
    const window_record* value = find_window(get_dlg_item(window, 148));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->style & 0x3UL, SS_RIGHT);
}

}  // namespace
