// The Power window: currents, voltages and powers of the power system, the
// BCR set points, and the battery figures the Status window shows. It runs in
// full whether or not its window is open, because Status's VBat and Bat Net
// come from here.
#include <algorithm>

#include "common/app_windows.h"
#include "common/text_buffer.h"
#include "displays/decoders.h"
#include "displays/frame_fields.h"

namespace {

constexpr int STATUS_VBAT = 180;
constexpr int STATUS_BAT_NET = 169;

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
    {108, 27, MEDIUM_SCALE},  // BCR in
    {110, 23, LARGE_SCALE},   // BCR out
    {111, 7, LARGE_SCALE},    // 14V ST
    {113, 15, SMALL_SCALE},   // IHU 10V
    {112, 11, SMALL_SCALE},   // S+LIU
};
// The solar array currents, at every fourth frame byte from 51 down to 31.
constexpr scaled_field array_fields[] = {
    {308, 51, SMALL_SCALE}, {309, 47, SMALL_SCALE}, {310, 43, SMALL_SCALE},
    {311, 39, SMALL_SCALE}, {312, 35, SMALL_SCALE}, {313, 31, SMALL_SCALE},
};

enum voltage_index { V_IN, V_OUT, V_14, V_IHU, V_9B, V_9L, V_ABAT, V_BATTERY, VOLTAGE_COUNT };
constexpr scaled_field voltage_fields[] = {
    {209, 0, 0.167},    // BCR in
    {210, 4, 0.0795},   // BCR Out
    {211, 44, 0.0668},  // 14V ST
    {213, 8, 0.0532},   // IHU 10V
    {109, 48, 0.054},   // 9v B
    {128, 60, 0.0454},  // 9v L
    {212, 56, 0.0785},  // A Bat
    {120, 4, 0.0795},   // Battery: the BCR output voltage again
};

struct power_field {
    int id;
    current_index current;
    voltage_index voltage;
    // "Panels" is I_in * (V_in / 1000); the others divide the product, as
    // each was defined, which can differ in the last bit.
    bool volts_divided_first;
};
constexpr power_field panels_power = {136, I_IN, V_IN, true};
constexpr power_field bcr_out_power = {137, I_OUT, V_OUT, false};
constexpr power_field transponder_power = {138, I_14, V_14, false};
constexpr power_field s_liu_power = {139, I_S, V_14, false};  // at the 14 V supply voltage

// The voltages that stand alone, in the order they are written.
constexpr voltage_index other_voltages[] = {V_IHU, V_ABAT, V_BATTERY, V_9B, V_9L};

struct power_values {
    float current[CURRENT_COUNT];
    float voltage[VOLTAGE_COUNT];
};

// Unlike the channel table, the window shows negative voltages unclamped.
float scaled_voltage(std::uint8_t r, double k) {
    const float volts = single((r - 10) * k);
    format_float("%4.1f", volts);
    return volts;
}

void show_current(hwnd window, power_values& values, current_index i) {
    const scaled_field& field = current_fields[i];
    values.current[i] = scaled_current_ma(frame_byte(field.frame_byte), field.scale);
    show_field(window, field.id, text_buffer);
}

void show_voltage(hwnd window, power_values& values, voltage_index i) {
    const scaled_field& field = voltage_fields[i];
    values.voltage[i] = scaled_voltage(frame_byte(field.frame_byte), field.scale);
    show_field(window, field.id, text_buffer);
    if (i == V_BATTERY) {
        show_field(windows.status_window, STATUS_VBAT, text_buffer);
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
        scaled_current_ma(frame_byte(field.frame_byte), field.scale);
        show_field(window, field.id, text_buffer);
    }
}

// What the BCR output leaves for the battery after the main consumers; it may
// be negative. Shown here (hidden behind "Bat Ch") and as Status's "Bat Net".
void show_battery_charge(hwnd window, const power_values& values) {
    const double net = static_cast<double>(values.current[I_OUT]) - values.current[I_14] -
                       values.current[I_IHU] - values.current[I_S];
    format_float("%4.1f", single(net));
    show_field(window, 129, text_buffer);
    show_field(windows.status_window, STATUS_BAT_NET, text_buffer);
}

void show_bcr(hwnd window) {
    show_field(window, 127, format_float("%4.1f", single(frame_signed(68) * 0.1 + 29.1)));
    show_field(window, 130, format_float("%4.1f", single(frame_signed(69) * 0.02 + 14.98)));
    show_field(window, 116, format_int(frame_byte(12)));
    show_field(window, 117, format_int(frame_byte(16)));
    show_field(window, 131, format_fixed(frame_bit(70, 0x01) ? "2" : "1"));
}

}  // namespace

float scaled_current_ma(std::uint8_t r, double k) {
    const float milliamps = single(std::max(0.0, (r - 15) * k));
    format_float("%4.0f", milliamps);
    return milliamps;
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
