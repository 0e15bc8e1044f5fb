// The Navigation window: sun sensor, earth sensors, spin and light sensors.
// The sun angle comes first because the Status window shows it too.
#include <cmath>
#include <span>

#include "common/app_windows.h"
#include "displays/decoders.h"
#include "displays/frame_fields.h"
#include "resources/navigation_ids.h"
#include "resources/status_ids.h"

namespace {

struct byte_field {
    int id;
    int frame_byte;
};

// Fields that show a frame byte as it is, "%d", in the order they are written:
// the sensors after the spin's "M Vector" and "Torque"...
constexpr byte_field sensor_bytes[] = {
    {NAV_LIGHT_ANTENNA, 20}, {NAV_LIGHT_MOTOR, 24}, {NAV_SS_1, 71},
    {NAV_SS_2, 72},          {NAV_SPIN_COUNT, 74},
};
// ...and the earth sensor grid after its two orbit numbers.
constexpr byte_field earth_sensor_bytes[] = {
    {NAV_ANTENNA_MA, 77},  {NAV_MOTOR_MA, 79},        {NAV_ANTENNA_COUNT, 82},
    {NAV_MOTOR_COUNT, 84}, {NAV_TRIGGER_LOCKOUT, 81}, {NAV_EARTH_SENSITIVITY, 64},
};

// The earth sensors' orbit numbers: their own low byte under the high byte
// of the orbit number that the Status window shows.
constexpr byte_field earth_sensor_orbits[] = {{NAV_ANTENNA_ORBIT, 78}, {NAV_MOTOR_ORBIT, 80}};
constexpr int ORBIT_HIGH_BYTE = 103;

// A marker shows "*" while its earth sensor's byte is non-zero.
constexpr byte_field earth_sensor_markers[] = {{NAV_MOTOR_MARK, 85}, {NAV_ANTENNA_MARK, 83}};

void show_sun_angle(hwnd navigation) {
    const int s1 = frame_signed(71);
    const int s2 = frame_signed(72);
    const double x = (s2 - s1) * 3.141592654 / 256;
    const float angle = single(std::atan(1.732 * std::sin(x)) * 57.3);
    const std::string_view text = format_float("%3.1f", angle);
    show_field(navigation, NAV_SUN_ANGLE, text);
    show_field(windows.status_window, STATUS_SUN_ANGLE, text);
    const int illumination =
        static_cast<int>(std::fabs(std::cos(angle * 0.017453292522222223)) * 100);
    show_field(navigation, NAV_ILLUMINATION, format_int(illumination));
}

void show_bytes(hwnd navigation, std::span<const byte_field> fields) {
    for (const byte_field& field : fields) {
        show_field(navigation, field.id, format_int(frame_byte(field.frame_byte)));
    }
}

void show_markers(hwnd navigation) {
    for (const byte_field& marker : earth_sensor_markers) {
        show_field(navigation, marker.id,
                   format_fixed(frame_byte(marker.frame_byte) != 0 ? "*" : ""));
    }
}

void show_spin_and_sensors(hwnd navigation) {
    show_field(navigation, NAV_M_VECTOR, format_int(frame_byte(97)));
    show_field(navigation, NAV_TORQUE, format_fixed(frame_bit(96, 0x01) ? "ON" : "OFF"));
    show_bytes(navigation, sensor_bytes);
}

void show_earth_sensor_grid(hwnd navigation) {
    for (const byte_field& orbit : earth_sensor_orbits) {
        show_field(navigation, orbit.id,
                   format_int(frame_byte(orbit.frame_byte) + 256 * frame_byte(ORBIT_HIGH_BYTE)));
    }
    show_bytes(navigation, earth_sensor_bytes);
}

}  // namespace

void decode_navigation() {
    const hwnd navigation = windows.navigation_window;
    show_sun_angle(navigation);
    if (navigation == 0) {
        return;
    }
    show_field(navigation, NAV_SPIN_RPM,
               format_float("%3.1f", single(141.54 - 0.968 * frame_byte(28))));
    show_markers(navigation);
    show_spin_and_sensors(navigation);
    show_earth_sensor_grid(navigation);
    show_field(navigation, NAV_TRIGGER_EDGE,
               format_fixed(frame_bit(75, 0x04) ? "Horizon-in" : "Horizon-out"));
    show_field(navigation, NAV_SUN_SENSITIVITY, format_int(frame_byte(75) >> 4));
}
