// The Temperature window: 24 temperatures, one calibration, one table row each.
#include "common/app_windows.h"
#include "common/text_buffer.h"
#include "displays/decoders.h"
#include "displays/frame_fields.h"

namespace {

struct temperature_row {
    int value_id;  // the label's identifier plus 6
    int frame_byte;
};

// Four columns of six rows, in the order the window shows them.
constexpr temperature_row temperature_rows[] = {
    {107, 46}, {108, 58}, {109, 34}, {110, 38}, {111, 42}, {112, 50},  // structure
    {119, 53}, {120, 49}, {121, 62}, {122, 33}, {123, 54}, {124, 61},  // walls, propulsion
    {131, 6},  {132, 2},  {133, 14}, {134, 30}, {135, 22}, {136, 26},  // transponder B, batteries
    {143, 37}, {144, 41}, {145, 57}, {146, 45}, {147, 18}, {148, 10},  // electronics
};

}  // namespace

float format_temperature(std::uint8_t r) {
    const float celsius = single((r - 120) / 1.71);
    format_float("%5.1f", celsius);
    return celsius;
}

void decode_temperature() {
    const hwnd window = windows.temperature_window;
    // No other window shows a temperature, so a closed window costs nothing.
    if (window == 0) {
        return;
    }
    for (const temperature_row& row : temperature_rows) {
        format_temperature(frame_byte(row.frame_byte));
        show_field(window, row.value_id, text_buffer);
    }
}
