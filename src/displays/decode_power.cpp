// SPDX-License-Identifier: GPL-3.0-or-later
// The Power window: currents, voltages and powers of the power system and
// the BCR set points, and the battery figures the Status window shows too
// (VBat, Bat Net).
#include "displays/decoders.h"
#include "records/field_calibrations.h"
#include "resources/power_ids.h"
#include "resources/status_ids.h"

namespace {

using namespace calibration;

// One conversion row: the raw byte at frame_byte goes through current_ma or voltage with this
// row's scale, and the result is put in the record at slot.
struct scaled_field {
    std::size_t slot;
    int frame_byte;
    double scale;
};

// Currents that later rows reuse, by position in current_fields.
enum current_index { I_IN, I_OUT, I_14, I_IHU, I_S, CURRENT_COUNT };
// Row i must describe enumerator i, since later code picks values by name. The loop stops at
// CURRENT_COUNT: a row without an enumerator is never decoded, and an enumerator without a row
// reads past the array.
constexpr scaled_field current_fields[] = {
    {power_slot(POWER_BCR_IN_CURRENT), 27, MEDIUM_CURRENT},
    {power_slot(POWER_BCR_OUT_CURRENT), 23, LARGE_CURRENT},
    {power_slot(POWER_14V_ST_CURRENT), 7, LARGE_CURRENT},
    {power_slot(POWER_IHU_10V_CURRENT), 15, SMALL_CURRENT},
    {power_slot(POWER_S_LIU_CURRENT), 11, SMALL_CURRENT},
};
// The solar array currents, at every fourth frame byte from 51 down to 31.
constexpr scaled_field array_fields[] = {
    {power_slot(POWER_ARRAY_1_CURRENT), 51, SMALL_CURRENT},
    {power_slot(POWER_ARRAY_2_CURRENT), 47, SMALL_CURRENT},
    {power_slot(POWER_ARRAY_3_CURRENT), 43, SMALL_CURRENT},
    {power_slot(POWER_ARRAY_4_CURRENT), 39, SMALL_CURRENT},
    {power_slot(POWER_ARRAY_5_CURRENT), 35, SMALL_CURRENT},
    {power_slot(POWER_ARRAY_6_CURRENT), 31, SMALL_CURRENT},
};

// The same pairing holds here with voltage_fields. V_OUT and V_BATTERY convert the same frame byte
// with the same scale, so the two are equal in every pass.
enum voltage_index { V_IN, V_OUT, V_14, V_IHU, V_9B, V_9L, V_ABAT, V_BATTERY, VOLTAGE_COUNT };
constexpr scaled_field voltage_fields[] = {
    {power_slot(POWER_BCR_IN_VOLTAGE), 0, BCR_IN_VOLTS},
    {power_slot(POWER_BCR_OUT_VOLTAGE), 4, BATTERY_VOLTS},
    {power_slot(POWER_14V_ST_VOLTAGE), 44, SUPPLY_14V_VOLTS},
    {power_slot(POWER_IHU_10V_VOLTAGE), 8, IHU_10V_VOLTS},
    {power_slot(POWER_9V_B_VOLTAGE), 48, SUPPLY_9V_B_VOLTS},
    {power_slot(POWER_9V_L_VOLTAGE), 60, SUPPLY_9V_L_VOLTS},
    {power_slot(POWER_A_BAT_VOLTAGE), 56, AUX_BATTERY_VOLTS},
    {power_slot(POWER_BATTERY_VOLTAGE), 4, BATTERY_VOLTS},  // the BCR output voltage again
};

// A power has no frame byte of its own: the row names a current and a voltage already converted
// into power_values, and which of the two formulas combines them.
struct power_field {
    std::size_t slot;
    current_index current;
    voltage_index voltage;
    bool panels;  // I * (V / 1000) rather than I * V / 1000
};
constexpr power_field power_fields[] = {
    {power_slot(POWER_BCR_OUT_POWER), I_OUT, V_OUT, false},
    {power_slot(POWER_PANELS_POWER), I_IN, V_IN, true},
    {power_slot(POWER_TPDR_POWER), I_14, V_14, false},
    {power_slot(POWER_S_LIU_POWER), I_S, V_14, false},  // at the 14 V supply voltage
};

// Scratch values for one decode_power call. Each converted value keeps its raw byte beside it,
// because a field derived from several values must be put with all the bytes it came from.
struct power_values {
    float current[CURRENT_COUNT];
    std::uint8_t current_raw[CURRENT_COUNT];
    float voltage[VOLTAGE_COUNT];
    std::uint8_t voltage_raw[VOLTAGE_COUNT];
};

// Fills the current half of values, which the powers and the battery charge read later.
void decode_currents(frame_decoder& frame, power_values& values) {
    for (int i = 0; i < CURRENT_COUNT; ++i) {
        const scaled_field& field = current_fields[i];
        const std::uint8_t r = frame.byte(field.frame_byte);
        values.current[i] = current_ma(r, field.scale);
        values.current_raw[i] = r;
        frame.put_float(field.slot, F4_0, values.current[i], {r});
    }
    // No other field is derived from the array currents, so they go straight to the record and not
    // into values.
    for (const scaled_field& field : array_fields) {
        const std::uint8_t r = frame.byte(field.frame_byte);
        frame.put_float(field.slot, F4_0, current_ma(r, field.scale), {r});
    }
}

// Unlike the graph, the window shows negative voltages unclamped.
void decode_voltages(frame_decoder& frame, power_values& values) {
    for (int i = 0; i < VOLTAGE_COUNT; ++i) {
        const scaled_field& field = voltage_fields[i];
        const std::uint8_t r = frame.byte(field.frame_byte);
        values.voltage[i] = voltage(r, field.scale);
        values.voltage_raw[i] = r;
        frame.put_float(field.slot, F4_1, values.voltage[i], {r});
    }
    // Status shows the battery voltage too. Writing it here from the same value and raw byte keeps
    // both windows in agreement.
    frame.put_float(status_slot(STATUS_VBAT), F4_1, values.voltage[V_BATTERY],
                    {values.voltage_raw[V_BATTERY]});
}

// Reads only values, never the frame, so both tables must have been decoded first.
void decode_powers(frame_decoder& frame, const power_values& values) {
    for (const power_field& field : power_fields) {
        const float current = values.current[field.current];
        const float volts = values.voltage[field.voltage];
        const float watts = field.panels ? panel_power_w(current, volts) : power_w(current, volts);
        // Both raw bytes are needed: the writer reuses a kept text when the raw bytes match. With
        // the current's byte alone, a change in voltage would leave the old power on show.
        frame.put_float(field.slot, F4_1, watts,
                        {values.current_raw[field.current], values.voltage_raw[field.voltage]});
    }
}

// What the BCR output leaves for the battery after the main consumers; it may
// be negative. Shown here (hidden behind "Bat Ch") and as Status's "Bat Net".
void decode_battery_charge(frame_decoder& frame, const power_values& values) {
    const float net = battery_net_ma(values.current[I_OUT], values.current[I_14],
                                     values.current[I_IHU], values.current[I_S]);
    // All four inputs are listed, so a change in any one of them gives a new text. The list's
    // storage lives as long as this variable, which lets both puts below use it.
    const raw_bytes raw = {values.current_raw[I_OUT], values.current_raw[I_14],
                           values.current_raw[I_IHU], values.current_raw[I_S]};
    frame.put_float(power_slot(POWER_BAT_CH_CURRENT), F4_1, net, raw);
    frame.put_float(status_slot(STATUS_BAT_NET), F4_1, net, raw);
}

// Needs nothing from power_values, so its place among the decoders is free.
void decode_bcr(frame_decoder& frame) {
    const std::uint8_t set_in = frame.byte(68);
    const std::uint8_t set_out = frame.byte(69);
    // The set points are signed, but the raw bytes are recorded unsigned: 0xFF converts as -1 and
    // is kept as 255.
    frame.put_float(power_slot(POWER_SET_V_IN), F4_1, bcr_set_in(frame.signed_byte(68)), {set_in});
    frame.put_float(power_slot(POWER_SET_V_OUT), F4_1, bcr_set_out(frame.signed_byte(69)),
                    {set_out});
    const std::uint8_t count_1 = frame.byte(12);
    const std::uint8_t count_2 = frame.byte(16);
    frame.put_int(power_slot(POWER_BCR_COUNT_1), count_1, {count_1});
    frame.put_int(power_slot(POWER_BCR_COUNT_2), count_2, {count_2});
    const std::uint8_t relays = frame.byte(70);
    // Only bit 0 tells which one is active: 0x06 gives "1" and 0x07 gives "2". Bits 1 and 2 of
    // this byte are read by the Status decoder for its auxiliary fields.
    const bool second = (relays & 0x01) != 0;
    frame.put_number_text(power_slot(POWER_BCR_ACTIVE), second ? "2" : "1", second ? 2 : 1,
                          {relays});
}

}  // namespace

// Currents and voltages must come before powers and battery charge. values starts zeroed, so in
// another order those fields would be computed from zeros without any error.
void decode_power(frame_decoder& frame) {
    power_values values{};
    decode_currents(frame, values);
    decode_voltages(frame, values);
    decode_powers(frame, values);
    decode_battery_charge(frame, values);
    decode_bcr(frame);
}
