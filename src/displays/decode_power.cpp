// The Power window: currents, voltages and powers of the power system, the
// BCR set points, and the battery figures the Status window shows. It runs in
// full whether or not its window is open, because Status's VBat and Bat Net
// come from here.
#include <algorithm>

#include "common/app_windows.h"
#include "displays/decoders.h"
#include "displays/frame_fields.h"
#include "resources/power_ids.h"
#include "resources/status_ids.h"

namespace {

// The three current scales, in the ratio 1 : 2.5 : 5.
constexpr double SMALL_SCALE = 4.854;
constexpr double MEDIUM_SCALE = 12.135;
constexpr double LARGE_SCALE = 24.27;

struct scaled_field {
    int id;
    int frame_byte;
    double scale;
};

// Currents that later rows reuse, by position in current_fields.
enum current_index { I_IN, I_OUT, I_14, I_IHU, I_S, CURRENT_COUNT };
constexpr scaled_field current_fields[] = {
    {POWER_BCR_IN_CURRENT, 27, MEDIUM_SCALE}, {POWER_BCR_OUT_CURRENT, 23, LARGE_SCALE},
    {POWER_14V_ST_CURRENT, 7, LARGE_SCALE},   {POWER_IHU_10V_CURRENT, 15, SMALL_SCALE},
    {POWER_S_LIU_CURRENT, 11, SMALL_SCALE},
};
// The solar array currents, at every fourth frame byte from 51 down to 31.
constexpr scaled_field array_fields[] = {
    {POWER_ARRAY_1_CURRENT, 51, SMALL_SCALE}, {POWER_ARRAY_2_CURRENT, 47, SMALL_SCALE},
    {POWER_ARRAY_3_CURRENT, 43, SMALL_SCALE}, {POWER_ARRAY_4_CURRENT, 39, SMALL_SCALE},
    {POWER_ARRAY_5_CURRENT, 35, SMALL_SCALE}, {POWER_ARRAY_6_CURRENT, 31, SMALL_SCALE},
};

enum voltage_index { V_IN, V_OUT, V_14, V_IHU, V_9B, V_9L, V_ABAT, V_BATTERY, VOLTAGE_COUNT };
constexpr scaled_field voltage_fields[] = {
    {POWER_BCR_IN_VOLTAGE, 0, 0.167},
    {POWER_BCR_OUT_VOLTAGE, 4, 0.0795},
    {POWER_14V_ST_VOLTAGE, 44, 0.0668},
    {POWER_IHU_10V_VOLTAGE, 8, 0.0532},
    {POWER_9V_B_VOLTAGE, 48, 0.054},
    {POWER_9V_L_VOLTAGE, 60, 0.0454},
    {POWER_A_BAT_VOLTAGE, 56, 0.0785},
    {POWER_BATTERY_VOLTAGE, 4, 0.0795},  // Battery: the BCR output voltage again
};

struct power_field {
    int id;
    current_index current;
    voltage_index voltage;
    // "Panels" is I_in * (V_in / 1000); the others divide the product, as
    // each was defined, which can differ in the last bit.
    bool volts_divided_first;
};
constexpr power_field panels_power = {POWER_PANELS_POWER, I_IN, V_IN, true};
constexpr power_field bcr_out_power = {POWER_BCR_OUT_POWER, I_OUT, V_OUT, false};
constexpr power_field transponder_power = {POWER_TPDR_POWER, I_14, V_14, false};
constexpr power_field s_liu_power = {POWER_S_LIU_POWER, I_S, V_14,
                                     false};  // at the 14 V supply voltage

// The voltages that stand alone, in the order they are written.
constexpr voltage_index other_voltages[] = {V_IHU, V_ABAT, V_BATTERY, V_9B, V_9L};

struct power_values {
    float current[CURRENT_COUNT];
    float voltage[VOLTAGE_COUNT];
};

// Unlike the channel table, the window shows negative voltages unclamped.
float scaled_voltage(std::uint8_t r, double k) {
    return single((r - 10) * k);
}

void show_current(hwnd window, power_values& values, current_index i) {
    const scaled_field& field = current_fields[i];
    values.current[i] = scaled_current_ma(frame_byte(field.frame_byte), field.scale);
    show_field(window, field.id, format_float(CURRENT_FORMAT, values.current[i]));
}

void show_voltage(hwnd window, power_values& values, voltage_index i) {
    const scaled_field& field = voltage_fields[i];
    values.voltage[i] = scaled_voltage(frame_byte(field.frame_byte), field.scale);
    const std::string_view text = format_float("%4.1f", values.voltage[i]);
    show_field(window, field.id, text);
    if (i == V_BATTERY) {
        show_field(windows.status_window, STATUS_VBAT, text);
    }
}

void show_power(hwnd window, const power_values& values, const power_field& field) {
    const double current = values.current[field.current];
    const double voltage = values.voltage[field.voltage];
    const double watts =
        field.volts_divided_first ? current * (voltage / 1000.0) : current * voltage / 1000;
    show_field(window, field.id, format_float("%4.1f", single(watts)));
}

void show_array_currents(hwnd window) {
    for (const scaled_field& field : array_fields) {
        const float milliamps = scaled_current_ma(frame_byte(field.frame_byte), field.scale);
        show_field(window, field.id, format_float(CURRENT_FORMAT, milliamps));
    }
}

// What the BCR output leaves for the battery after the main consumers; it may
// be negative. Shown here (hidden behind "Bat Ch") and as Status's "Bat Net".
void show_battery_charge(hwnd window, const power_values& values) {
    const double net = static_cast<double>(values.current[I_OUT]) - values.current[I_14] -
                       values.current[I_IHU] - values.current[I_S];
    const std::string_view text = format_float("%4.1f", single(net));
    show_field(window, POWER_BAT_CH_CURRENT, text);
    show_field(windows.status_window, STATUS_BAT_NET, text);
}

void show_bcr(hwnd window) {
    show_field(window, POWER_SET_V_IN,
               format_float("%4.1f", single(frame_signed(68) * 0.1 + 29.1)));
    show_field(window, POWER_SET_V_OUT,
               format_float("%4.1f", single(frame_signed(69) * 0.02 + 14.98)));
    show_field(window, POWER_BCR_COUNT_1, format_int(frame_byte(12)));
    show_field(window, POWER_BCR_COUNT_2, format_int(frame_byte(16)));
    show_field(window, POWER_BCR_ACTIVE, format_fixed(frame_bit(70, 0x01) ? "2" : "1"));
}

}  // namespace

float scaled_current_ma(std::uint8_t r, double k) {
    return single(std::max(0.0, (r - 15) * k));
}

// Each power follows the current and voltage it is made of.
void decode_power() {
    const hwnd window = windows.power_window;
    power_values values{};
    show_current(window, values, I_OUT);
    show_voltage(window, values, V_OUT);
    show_power(window, values, bcr_out_power);
    show_voltage(window, values, V_IN);
    show_current(window, values, I_IN);
    show_power(window, values, panels_power);
    show_voltage(window, values, V_14);
    show_current(window, values, I_14);
    show_power(window, values, transponder_power);
    show_current(window, values, I_S);
    show_power(window, values, s_liu_power);
    for (const voltage_index i : other_voltages) {
        show_voltage(window, values, i);
    }
    show_bcr(window);
    show_current(window, values, I_IHU);
    show_battery_charge(window, values);
    show_array_currents(window);
}
