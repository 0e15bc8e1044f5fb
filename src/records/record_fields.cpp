// The field table. Groups and labels are the windows' own, without units
// ("Voltage [V]" is "Voltage"); fields without a label of their own are named
// after what they show.
#include "records/record_fields.h"

#include "common/panel_controls.h"

namespace {

constexpr value_field status_fields[] = {
    {128, "Header/Text"},
    {135, "Header/Date"},
    {136, "Header/Hours"},
    {140, "Header/Minutes"},
    {141, "Header/Seconds"},
    {142, "Header/Text 1"},
    {143, "Header/Text 2"},
    {144, "Header/Text 3"},
    {115, "Header/Mode"},
    {148, "Header/Orbit"},
    {150, "Header/MA"},
    {123, "Transponder/Passband"},
    {124, "Transponder/Power"},
    {117, "Transponder/TX Pwr"},
    {118, "Transponder/RX AGC"},
    {126, "Transponder/S Beacon"},
    {134, "Transponder/S Squelch"},
    {119, "Relays/Ant 2M"},
    {120, "Relays/Ant 70cm"},
    {158, "Relays/SERI"},
    {121, "Relays/RUDAK"},
    {160, "Relays/LIU"},
    {180, "Battery/VBat"},
    {169, "Battery/Bat Net"},
    {168, "Battery/Aux Chg"},
    {167, "Battery/Aux Use"},
    {166, "Battery/Sun Angle"},
    {116, "Command/Number"},
    {146, "Command/Beacon"},
    {151, "Command/Events"},
    {156, "Command/Event Block"},
    {157, "Command/Mem Errors"},
};

constexpr value_field navigation_fields[] = {
    {200, "Sun Sensor/Sun Angle"},
    {201, "Sun Sensor/SS 1"},
    {202, "Sun Sensor/SS 2"},
    {203, "Sun Sensor/Illumination"},
    {204, "Sun Sensor/Sensitivity"},
    {400, "Light Sensors/Antenna"},
    {401, "Light Sensors/Motor"},
    {600, "Earth Sensors/Antenna Orbit"},
    {601, "Earth Sensors/Antenna MA"},
    {602, "Earth Sensors/Antenna Cnt"},
    {208, "Earth Sensors/Antenna Mark"},
    {603, "Earth Sensors/Motor Orbit"},
    {604, "Earth Sensors/Motor MA"},
    {605, "Earth Sensors/Motor Cnt"},
    {209, "Earth Sensors/Motor Mark"},
    {306, "Earth Sensors/Trigger Edge"},
    {607, "Earth Sensors/Sensitivity"},
    {608, "Earth Sensors/Trigger Lockout"},
    {300, "Spin/RPM"},
    {301, "Spin/Count"},
    {302, "Spin/Torque"},
    {303, "Spin/M Vector"},
};

constexpr value_field power_fields[] = {
    {108, "Current/BCR in"},     {110, "Current/BCR out"},    {111, "Current/14V ST"},
    {113, "Current/IHU 10V"},    {112, "Current/S+LIU"},      {129, "Current/Bat Ch"},
    {209, "Voltage/BCR in"},     {210, "Voltage/BCR Out"},    {211, "Voltage/14V ST"},
    {213, "Voltage/IHU 10V"},    {109, "Voltage/9v B"},       {128, "Voltage/9v L"},
    {212, "Voltage/A Bat"},      {120, "Voltage/Battery"},    {136, "Power/Panels"},
    {137, "Power/BCR Out"},      {138, "Power/Tpdr"},         {139, "Power/S+LIU"},
    {114, "Power/B Tx"},         {115, "Power/L Tx"},         {308, "Array Currents/P 1"},
    {309, "Array Currents/P 2"}, {310, "Array Currents/P 3"}, {311, "Array Currents/P 4"},
    {312, "Array Currents/P 5"}, {313, "Array Currents/P 6"}, {131, "BCR/Active"},
    {116, "BCR/Count 1"},        {117, "BCR/Count 2"},        {127, "BCR/SetV In"},
    {130, "BCR/SetV Out"},
};

constexpr value_field temperature_fields[] = {
    {107, "Temperature/Top"},     {108, "Temperature/SERI"},    {109, "Temperature/Panel 1"},
    {110, "Temperature/Panel 3"}, {111, "Temperature/Panel 5"}, {112, "Temperature/Bottom"},
    {119, "Temperature/Wall 1"},  {120, "Temperature/Wall 2"},  {121, "Temperature/Nut 3"},
    {122, "Temperature/Helium"},  {123, "Temperature/N2O4"},    {124, "Temperature/UDMH"},
    {131, "Temperature/B TX"},    {132, "Temperature/B RX"},    {133, "Temperature/BCR"},
    {134, "Temperature/MBAT"},    {135, "Temperature/ABAT 1"},  {136, "Temperature/ABAT 2"},
    {143, "Temperature/L TX"},    {144, "Temperature/L RX"},    {145, "Temperature/S TX"},
    {146, "Temperature/RUDAK"},   {147, "Temperature/SEU"},     {148, "Temperature/IHU"},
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
