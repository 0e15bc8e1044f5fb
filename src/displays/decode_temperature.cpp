// SPDX-License-Identifier: GPL-3.0-or-later
// The Temperature window: 24 temperatures, one calibration, one table row each.
#include "displays/decoders.h"
#include "records/field_calibrations.h"
#include "resources/temperature_ids.h"

namespace {

struct temperature_row {
    std::size_t slot;
    int frame_byte;
};

// Four columns of six rows, in the order the window shows them.
constexpr temperature_row temperature_rows[] = {
    {temperature_slot(TEMP_TOP), 46},
    {temperature_slot(TEMP_SERI), 58},
    {temperature_slot(TEMP_PANEL_1), 34},
    {temperature_slot(TEMP_PANEL_3), 38},
    {temperature_slot(TEMP_PANEL_5), 42},
    {temperature_slot(TEMP_BOTTOM), 50},  // structure
    {temperature_slot(TEMP_WALL_1), 53},
    {temperature_slot(TEMP_WALL_2), 49},
    {temperature_slot(TEMP_NUT_3), 62},
    {temperature_slot(TEMP_HELIUM), 33},
    {temperature_slot(TEMP_N2O4), 54},
    {temperature_slot(TEMP_UDMH), 61},  // walls, propulsion
    {temperature_slot(TEMP_B_TX), 6},
    {temperature_slot(TEMP_B_RX), 2},
    {temperature_slot(TEMP_BCR), 14},
    {temperature_slot(TEMP_MBAT), 30},
    {temperature_slot(TEMP_ABAT_1), 22},
    {temperature_slot(TEMP_ABAT_2), 26},  // transponder B, batteries
    {temperature_slot(TEMP_L_TX), 37},
    {temperature_slot(TEMP_L_RX), 41},
    {temperature_slot(TEMP_S_TX), 57},
    {temperature_slot(TEMP_RUDAK), 45},
    {temperature_slot(TEMP_SEU), 18},
    {temperature_slot(TEMP_IHU), 10},  // electronics
};

}  // namespace

void decode_temperature(frame_decoder& frame) {
    for (const temperature_row& r : temperature_rows) {
        const std::uint8_t raw = frame.byte(r.frame_byte);
        frame.put_float(r.slot, F5_1, calibration::temperature_c(raw), {raw});
    }
}
