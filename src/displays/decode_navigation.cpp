// SPDX-License-Identifier: GPL-3.0-or-later
// The Navigation window: sun sensor, earth sensors, spin and light sensors.
// The sun angle shows in the Status window too.
#include <span>

#include "displays/decoders.h"
#include "records/field_calibrations.h"
#include "resources/navigation_ids.h"
#include "resources/status_ids.h"

namespace {

struct byte_field {
    std::size_t slot;
    int frame_byte;
};

// Fields that show a frame byte as it is, "%d".
constexpr byte_field plain_bytes[] = {
    {navigation_slot(NAV_LIGHT_ANTENNA), 20},
    {navigation_slot(NAV_LIGHT_MOTOR), 24},
    {navigation_slot(NAV_SS_1), 71},
    {navigation_slot(NAV_SS_2), 72},
    {navigation_slot(NAV_SPIN_COUNT), 74},
    {navigation_slot(NAV_ANTENNA_MA), 77},
    {navigation_slot(NAV_MOTOR_MA), 79},
    {navigation_slot(NAV_ANTENNA_COUNT), 82},
    {navigation_slot(NAV_MOTOR_COUNT), 84},
    {navigation_slot(NAV_TRIGGER_LOCKOUT), 81},
    {navigation_slot(NAV_EARTH_SENSITIVITY), 64},
    {navigation_slot(NAV_M_VECTOR), 97},
};

// The earth sensors' orbit numbers: their own low byte under the high byte
// of the orbit number that the Status window shows.
constexpr byte_field earth_sensor_orbits[] = {{navigation_slot(NAV_ANTENNA_ORBIT), 78},
                                              {navigation_slot(NAV_MOTOR_ORBIT), 80}};
constexpr int ORBIT_HIGH_BYTE = 103;

// A marker shows "*" while its earth sensor's byte is non-zero.
constexpr byte_field earth_sensor_markers[] = {{navigation_slot(NAV_MOTOR_MARK), 85},
                                               {navigation_slot(NAV_ANTENNA_MARK), 83}};

void decode_sun_angle(frame_decoder& frame) {
    const std::uint8_t s1 = frame.byte(71);
    const std::uint8_t s2 = frame.byte(72);
    const float angle = calibration::sun_angle_deg(frame.signed_byte(72) - frame.signed_byte(71));
    frame.put_float(navigation_slot(NAV_SUN_ANGLE), F3_1, angle, {s1, s2});
    frame.put_float(status_slot(STATUS_SUN_ANGLE), F3_1, angle, {s1, s2});
    frame.put_int(navigation_slot(NAV_ILLUMINATION), calibration::illumination_percent(angle),
                  {s1, s2});
}

void decode_bytes(frame_decoder& frame, std::span<const byte_field> fields) {
    for (const byte_field& field : fields) {
        const std::uint8_t r = frame.byte(field.frame_byte);
        frame.put_int(field.slot, r, {r});
    }
}

void decode_markers(frame_decoder& frame) {
    for (const byte_field& marker : earth_sensor_markers) {
        const std::uint8_t r = frame.byte(marker.frame_byte);
        frame.put_discrete(marker.slot, r != 0 ? "*" : "", {r});
    }
}

void decode_earth_sensor_orbits(frame_decoder& frame) {
    const std::uint8_t high = frame.byte(ORBIT_HIGH_BYTE);
    for (const byte_field& orbit : earth_sensor_orbits) {
        const std::uint8_t low = frame.byte(orbit.frame_byte);
        frame.put_int(orbit.slot, low + 256 * high, {low, high});
    }
}

}  // namespace

void decode_navigation(frame_decoder& frame) {
    decode_sun_angle(frame);
    const std::uint8_t spin = frame.byte(28);
    frame.put_float(navigation_slot(NAV_SPIN_RPM), F3_1, calibration::spin_rpm(spin), {spin});
    decode_markers(frame);
    const std::uint8_t torque = frame.byte(96);
    frame.put_discrete(navigation_slot(NAV_TORQUE), (torque & 0x01) != 0 ? "ON" : "OFF", {torque});
    decode_bytes(frame, plain_bytes);
    decode_earth_sensor_orbits(frame);
    const std::uint8_t sun_sensor = frame.byte(75);
    frame.put_discrete(navigation_slot(NAV_TRIGGER_EDGE),
                       (sun_sensor & 0x04) != 0 ? "Horizon-in" : "Horizon-out", {sun_sensor});
    frame.put_int(navigation_slot(NAV_SUN_SENSITIVITY), sun_sensor >> 4, {sun_sensor});
}
