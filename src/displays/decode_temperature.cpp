// The Temperature window: 24 temperatures, one calibration, one table row each.
#include "common/app_windows.h"
#include "displays/decoders.h"
#include "displays/frame_fields.h"
#include "resources/temperature_ids.h"

namespace {

struct temperature_row {
    int value_id;  // the label's identifier plus 6
    int frame_byte;
};

// Four columns of six rows, in the order the window shows them.
constexpr temperature_row temperature_rows[] = {
    {TEMP_TOP, 46},     {TEMP_SERI, 58},    {TEMP_PANEL_1, 34},
    {TEMP_PANEL_3, 38}, {TEMP_PANEL_5, 42}, {TEMP_BOTTOM, 50},  // structure
    {TEMP_WALL_1, 53},  {TEMP_WALL_2, 49},  {TEMP_NUT_3, 62},
    {TEMP_HELIUM, 33},  {TEMP_N2O4, 54},    {TEMP_UDMH, 61},  // walls, propulsion
    {TEMP_B_TX, 6},     {TEMP_B_RX, 2},     {TEMP_BCR, 14},
    {TEMP_MBAT, 30},    {TEMP_ABAT_1, 22},  {TEMP_ABAT_2, 26},  // transponder B, batteries
    {TEMP_L_TX, 37},    {TEMP_L_RX, 41},    {TEMP_S_TX, 57},
    {TEMP_RUDAK, 45},   {TEMP_SEU, 18},     {TEMP_IHU, 10},  // electronics
};

}  // namespace

float temperature_celsius(std::uint8_t r) {
    return single((r - 120) / 1.71);
}

std::string_view format_temperature(std::uint8_t r) {
    return format_float("%5.1f", temperature_celsius(r));
}

void decode_temperature() {
    const hwnd window = windows.temperature_window;
    // No other window shows a temperature, so a closed window costs nothing.
    if (window == 0) {
        return;
    }
    for (const temperature_row& row : temperature_rows) {
        show_field(window, row.value_id, format_temperature(frame_byte(row.frame_byte)));
    }
}
