// The Navigation window: sun sensor, earth sensors, spin and light sensors.
// The sun angle comes first because the Status window shows it too.
#include <cmath>
#include <span>

#include "common/app_windows.h"
#include "common/text_buffer.h"
#include "displays/decoders.h"
#include "displays/frame_fields.h"

namespace {

constexpr int STATUS_SUN_ANGLE = 166;

struct byte_field {
    int id;
    int frame_byte;
};

// Fields that show a frame byte as it is, "%d", in the order they are written:
// the sensors after the spin's "M Vector" and "Torque"...
constexpr byte_field sensor_bytes[] = {
    {400, 20},  // light sensor, antenna side
    {401, 24},  // light sensor, motor side
    {201, 71},  // SS 1
    {202, 72},  // SS 2
    {301, 74},  // spin count
};
// ...and the earth sensor grid after its two orbit numbers.
constexpr byte_field earth_sensor_bytes[] = {
    {601, 77},  // antenna earth sensor, mean anomaly
    {604, 79},  // motor earth sensor, mean anomaly
    {602, 82},  // antenna earth sensor, count
    {605, 84},  // motor earth sensor, count
    {608, 81},  // trigger lockout
    {607, 64},  // earth sensor sensitivity
};

// The earth sensors' orbit numbers: their own low byte under the high byte
// of the orbit number that the Status window shows.
constexpr byte_field earth_sensor_orbits[] = {{600, 78}, {603, 80}};
constexpr int ORBIT_HIGH_BYTE = 103;

// A marker shows "*" while its earth sensor's byte is non-zero.
constexpr byte_field earth_sensor_markers[] = {{209, 85}, {208, 83}};

void show_sun_angle(hwnd navigation) {
    const int s1 = frame_signed(71);
    const int s2 = frame_signed(72);
    const double x = (s2 - s1) * 3.141592654 / 256;
    const float angle = single(std::atan(1.732 * std::sin(x)) * 57.3);
    format_float("%3.1f", angle);
    show_field(navigation, 200, text_buffer);
    show_field(windows.status_window, STATUS_SUN_ANGLE, text_buffer);
    const int illumination =
        static_cast<int>(std::fabs(std::cos(angle * 0.017453292522222223)) * 100);
    show_field(navigation, 203, format_int(illumination));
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
    show_field(navigation, 303, format_int(frame_byte(97)));  // M Vector
    show_field(navigation, 302, format_fixed(frame_bit(96, 0x01) ? "ON" : "OFF"));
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
    show_field(navigation, 300, format_float("%3.1f", single(141.54 - 0.968 * frame_byte(28))));
    show_markers(navigation);
    show_spin_and_sensors(navigation);
    show_earth_sensor_grid(navigation);
    show_field(navigation, 306, format_fixed(frame_bit(75, 0x04) ? "Horizon-in" : "Horizon-out"));
    show_field(navigation, 204, format_int(frame_byte(75) >> 4));
}
