// The field table. Groups and labels are the windows' own, without units
// ("Voltage [V]" is "Voltage"); fields without a label of their own are named
// after what they show.
#include "records/record_fields.h"

#include "resources/navigation_ids.h"
#include "resources/panel_ids.h"
#include "resources/power_ids.h"
#include "resources/status_ids.h"
#include "resources/temperature_ids.h"

namespace {

constexpr value_field status_fields[] = {
    {STATUS_TEXT, "Header/Text"},
    {STATUS_DATE, "Header/Date"},
    {STATUS_HOURS, "Header/Hours"},
    {STATUS_MINUTES, "Header/Minutes"},
    {STATUS_SECONDS, "Header/Seconds"},
    {STATUS_TEXT_1, "Header/Text 1"},
    {STATUS_TEXT_2, "Header/Text 2"},
    {STATUS_TEXT_3, "Header/Text 3"},
    {STATUS_MODE, "Header/Mode"},
    {STATUS_ORBIT, "Header/Orbit"},
    {STATUS_MA, "Header/MA"},
    {STATUS_PASSBAND, "Transponder/Passband"},
    {STATUS_POWER, "Transponder/Power"},
    {STATUS_TX_PWR, "Transponder/TX Pwr"},
    {STATUS_RX_AGC, "Transponder/RX AGC"},
    {STATUS_S_BEACON, "Transponder/S Beacon"},
    {STATUS_S_SQUELCH, "Transponder/S Squelch"},
    {STATUS_ANT_2M, "Relays/Ant 2M"},
    {STATUS_ANT_70CM, "Relays/Ant 70cm"},
    {STATUS_SERI, "Relays/SERI"},
    {STATUS_RUDAK, "Relays/RUDAK"},
    {STATUS_LIU, "Relays/LIU"},
    {STATUS_VBAT, "Battery/VBat"},
    {STATUS_BAT_NET, "Battery/Bat Net"},
    {STATUS_AUX_CHG, "Battery/Aux Chg"},
    {STATUS_AUX_USE, "Battery/Aux Use"},
    {STATUS_SUN_ANGLE, "Battery/Sun Angle"},
    {STATUS_NUMBER, "Command/Number"},
    {STATUS_BEACON, "Command/Beacon"},
    {STATUS_EVENTS, "Command/Events"},
    {STATUS_EVENT_BLOCK, "Command/Event Block"},
    {STATUS_MEM_ERRORS, "Command/Mem Errors"},
};

constexpr value_field navigation_fields[] = {
    {NAV_SUN_ANGLE, "Sun Sensor/Sun Angle"},
    {NAV_SS_1, "Sun Sensor/SS 1"},
    {NAV_SS_2, "Sun Sensor/SS 2"},
    {NAV_ILLUMINATION, "Sun Sensor/Illumination"},
    {NAV_SUN_SENSITIVITY, "Sun Sensor/Sensitivity"},
    {NAV_LIGHT_ANTENNA, "Light Sensors/Antenna"},
    {NAV_LIGHT_MOTOR, "Light Sensors/Motor"},
    {NAV_ANTENNA_ORBIT, "Earth Sensors/Antenna Orbit"},
    {NAV_ANTENNA_MA, "Earth Sensors/Antenna MA"},
    {NAV_ANTENNA_COUNT, "Earth Sensors/Antenna Cnt"},
    {NAV_ANTENNA_MARK, "Earth Sensors/Antenna Mark"},
    {NAV_MOTOR_ORBIT, "Earth Sensors/Motor Orbit"},
    {NAV_MOTOR_MA, "Earth Sensors/Motor MA"},
    {NAV_MOTOR_COUNT, "Earth Sensors/Motor Cnt"},
    {NAV_MOTOR_MARK, "Earth Sensors/Motor Mark"},
    {NAV_TRIGGER_EDGE, "Earth Sensors/Trigger Edge"},
    {NAV_EARTH_SENSITIVITY, "Earth Sensors/Sensitivity"},
    {NAV_TRIGGER_LOCKOUT, "Earth Sensors/Trigger Lockout"},
    {NAV_SPIN_RPM, "Spin/RPM"},
    {NAV_SPIN_COUNT, "Spin/Count"},
    {NAV_TORQUE, "Spin/Torque"},
    {NAV_M_VECTOR, "Spin/M Vector"},
};

constexpr value_field power_fields[] = {
    {POWER_BCR_IN_CURRENT, "Current/BCR in"},
    {POWER_BCR_OUT_CURRENT, "Current/BCR out"},
    {POWER_14V_ST_CURRENT, "Current/14V ST"},
    {POWER_IHU_10V_CURRENT, "Current/IHU 10V"},
    {POWER_S_LIU_CURRENT, "Current/S+LIU"},
    {POWER_BAT_CH_CURRENT, "Current/Bat Ch"},
    {POWER_BCR_IN_VOLTAGE, "Voltage/BCR in"},
    {POWER_BCR_OUT_VOLTAGE, "Voltage/BCR Out"},
    {POWER_14V_ST_VOLTAGE, "Voltage/14V ST"},
    {POWER_IHU_10V_VOLTAGE, "Voltage/IHU 10V"},
    {POWER_9V_B_VOLTAGE, "Voltage/9v B"},
    {POWER_9V_L_VOLTAGE, "Voltage/9v L"},
    {POWER_A_BAT_VOLTAGE, "Voltage/A Bat"},
    {POWER_BATTERY_VOLTAGE, "Voltage/Battery"},
    {POWER_PANELS_POWER, "Power/Panels"},
    {POWER_BCR_OUT_POWER, "Power/BCR Out"},
    {POWER_TPDR_POWER, "Power/Tpdr"},
    {POWER_S_LIU_POWER, "Power/S+LIU"},
    {POWER_B_TX_POWER, "Power/B Tx"},
    {POWER_L_TX_POWER, "Power/L Tx"},
    {POWER_ARRAY_1_CURRENT, "Array Currents/P 1"},
    {POWER_ARRAY_2_CURRENT, "Array Currents/P 2"},
    {POWER_ARRAY_3_CURRENT, "Array Currents/P 3"},
    {POWER_ARRAY_4_CURRENT, "Array Currents/P 4"},
    {POWER_ARRAY_5_CURRENT, "Array Currents/P 5"},
    {POWER_ARRAY_6_CURRENT, "Array Currents/P 6"},
    {POWER_BCR_ACTIVE, "BCR/Active"},
    {POWER_BCR_COUNT_1, "BCR/Count 1"},
    {POWER_BCR_COUNT_2, "BCR/Count 2"},
    {POWER_SET_V_IN, "BCR/SetV In"},
    {POWER_SET_V_OUT, "BCR/SetV Out"},
};

constexpr value_field temperature_fields[] = {
    {TEMP_TOP, "Temperature/Top"},         {TEMP_SERI, "Temperature/SERI"},
    {TEMP_PANEL_1, "Temperature/Panel 1"}, {TEMP_PANEL_3, "Temperature/Panel 3"},
    {TEMP_PANEL_5, "Temperature/Panel 5"}, {TEMP_BOTTOM, "Temperature/Bottom"},
    {TEMP_WALL_1, "Temperature/Wall 1"},   {TEMP_WALL_2, "Temperature/Wall 2"},
    {TEMP_NUT_3, "Temperature/Nut 3"},     {TEMP_HELIUM, "Temperature/Helium"},
    {TEMP_N2O4, "Temperature/N2O4"},       {TEMP_UDMH, "Temperature/UDMH"},
    {TEMP_B_TX, "Temperature/B TX"},       {TEMP_B_RX, "Temperature/B RX"},
    {TEMP_BCR, "Temperature/BCR"},         {TEMP_MBAT, "Temperature/MBAT"},
    {TEMP_ABAT_1, "Temperature/ABAT 1"},   {TEMP_ABAT_2, "Temperature/ABAT 2"},
    {TEMP_L_TX, "Temperature/L TX"},       {TEMP_L_RX, "Temperature/L RX"},
    {TEMP_S_TX, "Temperature/S TX"},       {TEMP_RUDAK, "Temperature/RUDAK"},
    {TEMP_SEU, "Temperature/SEU"},         {TEMP_IHU, "Temperature/IHU"},
};

const housekeeping_window window_table[] = {
    {"status", "Status", &window_handles::status_window, PANEL_STATUS_BOX, status_fields},
    {"navigation", "Navigation", &window_handles::navigation_window, PANEL_NAV_BOX,
     navigation_fields},
    {"power", "Power", &window_handles::power_window, PANEL_POWER_BOX, power_fields},
    {"temperature", "Temperature", &window_handles::temperature_window, PANEL_TEMP_BOX,
     temperature_fields},
};

}  // namespace

std::span<const housekeeping_window> housekeeping_windows() {
    return window_table;
}
