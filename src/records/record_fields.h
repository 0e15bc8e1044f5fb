// SPDX-License-Identifier: GPL-3.0-or-later
// The field table: every value field of the four housekeeping windows that a
// decoded record carries, per window (a record section) its key in JSON, its
// caption, and each field's control id with a readable name ("Voltage/BCR
// in") that is unique within the window. Every field a decoder writes into
// the window is listed, those that another window shows too (Sun Angle, VBat,
// Bat Net, B Tx, L Tx) included.
//
// A field's slot is its place in the whole table (Status first, Temperature
// last): the index of its value in a decoded record, the order of the JSON
// object and of the CSV columns. Slots are known when compiling
// (field_slot), so a decoder names its field by window and control id and
// pays nothing for it.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "resources/navigation_ids.h"
#include "resources/power_ids.h"
#include "resources/status_ids.h"
#include "resources/temperature_ids.h"

enum class field_kind : unsigned char {
    number,    // an engineering value or a count, value() is that number
    discrete,  // one of a few fixed texts (a relay state, a mode); value() is NaN
    text,      // bytes of the block shown as they are; value() is NaN
};

struct value_field {
    int id;
    const char* name;  // group and label
    field_kind kind;
};

// The record's sections, one per housekeeping window, in record order.
enum class record_window : unsigned char { status, navigation, power, temperature };

struct record_section {
    record_window window;
    const char* key;      // "status", as in the JSON record
    const char* caption;  // "Status", the first part of a CSV column name
    int dialog;           // the window's template, whose texts a record starts from
    std::span<const value_field> fields;
};

namespace record_field_table {

constexpr field_kind N = field_kind::number;
constexpr field_kind D = field_kind::discrete;
constexpr field_kind T = field_kind::text;

// Groups and labels are the windows' own, without units ("Voltage [V]" is
// "Voltage"); fields without a label of their own are named after what they show.
inline constexpr value_field status_fields[] = {
    {STATUS_TEXT, "Header/Text", T},
    {STATUS_DATE, "Header/Date", N},
    {STATUS_HOURS, "Header/Hours", N},
    {STATUS_MINUTES, "Header/Minutes", N},
    {STATUS_SECONDS, "Header/Seconds", N},
    {STATUS_TEXT_1, "Header/Text 1", T},
    {STATUS_TEXT_2, "Header/Text 2", T},
    {STATUS_TEXT_3, "Header/Text 3", T},
    {STATUS_MODE, "Header/Mode", D},
    {STATUS_ORBIT, "Header/Orbit", N},
    {STATUS_MA, "Header/MA", N},
    {STATUS_PASSBAND, "Transponder/Passband", D},
    {STATUS_POWER, "Transponder/Power", D},
    {STATUS_TX_PWR, "Transponder/TX Pwr", N},
    {STATUS_RX_AGC, "Transponder/RX AGC", N},
    {STATUS_S_BEACON, "Transponder/S Beacon", D},
    {STATUS_S_SQUELCH, "Transponder/S Squelch", D},
    {STATUS_ANT_2M, "Relays/Ant 2M", D},
    {STATUS_ANT_70CM, "Relays/Ant 70cm", D},
    {STATUS_SERI, "Relays/SERI", N},
    {STATUS_RUDAK, "Relays/RUDAK", D},
    {STATUS_LIU, "Relays/LIU", D},
    {STATUS_VBAT, "Battery/VBat", N},
    {STATUS_BAT_NET, "Battery/Bat Net", N},
    {STATUS_AUX_CHG, "Battery/Aux Chg", D},
    {STATUS_AUX_USE, "Battery/Aux Use", D},
    {STATUS_SUN_ANGLE, "Battery/Sun Angle", N},
    {STATUS_NUMBER, "Command/Number", T},
    {STATUS_BEACON, "Command/Beacon", D},
    {STATUS_EVENTS, "Command/Events", N},
    {STATUS_EVENT_BLOCK, "Command/Event Block", N},
    {STATUS_MEM_ERRORS, "Command/Mem Errors", N},
};

inline constexpr value_field navigation_fields[] = {
    {NAV_SUN_ANGLE, "Sun Sensor/Sun Angle", N},
    {NAV_SS_1, "Sun Sensor/SS 1", N},
    {NAV_SS_2, "Sun Sensor/SS 2", N},
    {NAV_ILLUMINATION, "Sun Sensor/Illumination", N},
    {NAV_SUN_SENSITIVITY, "Sun Sensor/Sensitivity", N},
    {NAV_LIGHT_ANTENNA, "Light Sensors/Antenna", N},
    {NAV_LIGHT_MOTOR, "Light Sensors/Motor", N},
    {NAV_ANTENNA_ORBIT, "Earth Sensors/Antenna Orbit", N},
    {NAV_ANTENNA_MA, "Earth Sensors/Antenna MA", N},
    {NAV_ANTENNA_COUNT, "Earth Sensors/Antenna Cnt", N},
    {NAV_ANTENNA_MARK, "Earth Sensors/Antenna Mark", D},
    {NAV_MOTOR_ORBIT, "Earth Sensors/Motor Orbit", N},
    {NAV_MOTOR_MA, "Earth Sensors/Motor MA", N},
    {NAV_MOTOR_COUNT, "Earth Sensors/Motor Cnt", N},
    {NAV_MOTOR_MARK, "Earth Sensors/Motor Mark", D},
    {NAV_TRIGGER_EDGE, "Earth Sensors/Trigger Edge", D},
    {NAV_EARTH_SENSITIVITY, "Earth Sensors/Sensitivity", N},
    {NAV_TRIGGER_LOCKOUT, "Earth Sensors/Trigger Lockout", N},
    {NAV_SPIN_RPM, "Spin/RPM", N},
    {NAV_SPIN_COUNT, "Spin/Count", N},
    {NAV_TORQUE, "Spin/Torque", D},
    {NAV_M_VECTOR, "Spin/M Vector", N},
};

inline constexpr value_field power_fields[] = {
    {POWER_BCR_IN_CURRENT, "Current/BCR in", N},
    {POWER_BCR_OUT_CURRENT, "Current/BCR out", N},
    {POWER_14V_ST_CURRENT, "Current/14V ST", N},
    {POWER_IHU_10V_CURRENT, "Current/IHU 10V", N},
    {POWER_S_LIU_CURRENT, "Current/S+LIU", N},
    {POWER_BAT_CH_CURRENT, "Current/Bat Ch", N},
    {POWER_BCR_IN_VOLTAGE, "Voltage/BCR in", N},
    {POWER_BCR_OUT_VOLTAGE, "Voltage/BCR Out", N},
    {POWER_14V_ST_VOLTAGE, "Voltage/14V ST", N},
    {POWER_IHU_10V_VOLTAGE, "Voltage/IHU 10V", N},
    {POWER_9V_B_VOLTAGE, "Voltage/9v B", N},
    {POWER_9V_L_VOLTAGE, "Voltage/9v L", N},
    {POWER_A_BAT_VOLTAGE, "Voltage/A Bat", N},
    {POWER_BATTERY_VOLTAGE, "Voltage/Battery", N},
    {POWER_PANELS_POWER, "Power/Panels", N},
    {POWER_BCR_OUT_POWER, "Power/BCR Out", N},
    {POWER_TPDR_POWER, "Power/Tpdr", N},
    {POWER_S_LIU_POWER, "Power/S+LIU", N},
    {POWER_B_TX_POWER, "Power/B Tx", N},
    {POWER_L_TX_POWER, "Power/L Tx", N},
    {POWER_ARRAY_1_CURRENT, "Array Currents/P 1", N},
    {POWER_ARRAY_2_CURRENT, "Array Currents/P 2", N},
    {POWER_ARRAY_3_CURRENT, "Array Currents/P 3", N},
    {POWER_ARRAY_4_CURRENT, "Array Currents/P 4", N},
    {POWER_ARRAY_5_CURRENT, "Array Currents/P 5", N},
    {POWER_ARRAY_6_CURRENT, "Array Currents/P 6", N},
    {POWER_BCR_ACTIVE, "BCR/Active", N},
    {POWER_BCR_COUNT_1, "BCR/Count 1", N},
    {POWER_BCR_COUNT_2, "BCR/Count 2", N},
    {POWER_SET_V_IN, "BCR/SetV In", N},
    {POWER_SET_V_OUT, "BCR/SetV Out", N},
};

inline constexpr value_field temperature_fields[] = {
    {TEMP_TOP, "Temperature/Top", N},         {TEMP_SERI, "Temperature/SERI", N},
    {TEMP_PANEL_1, "Temperature/Panel 1", N}, {TEMP_PANEL_3, "Temperature/Panel 3", N},
    {TEMP_PANEL_5, "Temperature/Panel 5", N}, {TEMP_BOTTOM, "Temperature/Bottom", N},
    {TEMP_WALL_1, "Temperature/Wall 1", N},   {TEMP_WALL_2, "Temperature/Wall 2", N},
    {TEMP_NUT_3, "Temperature/Nut 3", N},     {TEMP_HELIUM, "Temperature/Helium", N},
    {TEMP_N2O4, "Temperature/N2O4", N},       {TEMP_UDMH, "Temperature/UDMH", N},
    {TEMP_B_TX, "Temperature/B TX", N},       {TEMP_B_RX, "Temperature/B RX", N},
    {TEMP_BCR, "Temperature/BCR", N},         {TEMP_MBAT, "Temperature/MBAT", N},
    {TEMP_ABAT_1, "Temperature/ABAT 1", N},   {TEMP_ABAT_2, "Temperature/ABAT 2", N},
    {TEMP_L_TX, "Temperature/L TX", N},       {TEMP_L_RX, "Temperature/L RX", N},
    {TEMP_S_TX, "Temperature/S TX", N},       {TEMP_RUDAK, "Temperature/RUDAK", N},
    {TEMP_SEU, "Temperature/SEU", N},         {TEMP_IHU, "Temperature/IHU", N},
};

}  // namespace record_field_table

// Status, Navigation, Power, Temperature: the record, JSON and CSV order.
inline constexpr record_section record_sections[] = {
    {record_window::status, "status", "Status", STATUS_DIALOG, record_field_table::status_fields},
    {record_window::navigation, "navigation", "Navigation", NAVIGATION_DIALOG,
     record_field_table::navigation_fields},
    {record_window::power, "power", "Power", POWER_DIALOG, record_field_table::power_fields},
    {record_window::temperature, "temperature", "Temperature", TEMPERATURE_DIALOG,
     record_field_table::temperature_fields},
};
inline constexpr std::size_t RECORD_SECTION_COUNT = std::size(record_sections);

// The slot of a section's first field.
constexpr std::size_t first_slot_of(record_window window) {
    std::size_t first = 0;
    for (const record_section& section : record_sections) {
        if (section.window == window) {
            break;
        }
        first += section.fields.size();
    }
    return first;
}

inline constexpr std::size_t RECORD_FIELD_COUNT = [] {
    std::size_t count = 0;
    for (const record_section& section : record_sections) {
        count += section.fields.size();
    }
    return count;
}();

constexpr const record_section& section_of(record_window window) {
    return record_sections[static_cast<std::size_t>(window)];
}

// The slot of the field with control id `id` in `window`'s section; a
// compile error (in a constant expression) for a field the table lacks.
consteval std::size_t field_slot(record_window window, int id) {
    const record_section& section = section_of(window);
    for (std::size_t i = 0; i < section.fields.size(); ++i) {
        if (section.fields[i].id == id) {
            return first_slot_of(window) + i;
        }
    }
    throw "no such field in the record";
}

// One field of the whole table, by slot.
struct field_descriptor {
    const record_section* section;
    const value_field* field;
};
inline constexpr std::array<field_descriptor, RECORD_FIELD_COUNT> record_fields = [] {
    std::array<field_descriptor, RECORD_FIELD_COUNT> made{};
    std::size_t slot = 0;
    for (const record_section& section : record_sections) {
        for (const value_field& field : section.fields) {
            made[slot++] = {&section, &field};
        }
    }
    return made;
}();

// "Window/Group/Label", the CSV column name of the field in `slot`.
std::string field_column_name(std::size_t slot);

// section_of indexes the table by window: the sections stand in enum order.
static_assert(
    [] {
        for (std::size_t i = 0; i < RECORD_SECTION_COUNT; ++i) {
            if (static_cast<std::size_t>(record_sections[i].window) != i) {
                return false;
            }
        }
        return true;
    }(),
    "record_sections must list the windows in the order of record_window");
