// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 2, the Navigation window: its value fields.
#pragma once

constexpr int NAVIGATION_DIALOG = 2;

// "Sun Sensor"
constexpr int NAV_SUN_ANGLE = 200;
constexpr int NAV_SS_1 = 201;
constexpr int NAV_SS_2 = 202;
constexpr int NAV_ILLUMINATION = 203;
constexpr int NAV_SUN_SENSITIVITY = 204;
constexpr int NAV_SUN_TEMPERATURE = 205;  // hidden: the sensor has no reading
// "Light Sensors"
constexpr int NAV_LIGHT_ANTENNA = 400;
constexpr int NAV_LIGHT_MOTOR = 401;
// "Earth Sensors": a grid of orbit, mean anomaly, count and marker per sensor.
constexpr int NAV_ANTENNA_ORBIT = 600;
constexpr int NAV_ANTENNA_MA = 601;
constexpr int NAV_ANTENNA_COUNT = 602;
constexpr int NAV_ANTENNA_MARK = 208;
constexpr int NAV_MOTOR_ORBIT = 603;
constexpr int NAV_MOTOR_MA = 604;
constexpr int NAV_MOTOR_COUNT = 605;
constexpr int NAV_MOTOR_MARK = 209;
constexpr int NAV_TRIGGER_EDGE = 306;
constexpr int NAV_EARTH_SENSITIVITY = 607;
constexpr int NAV_TRIGGER_LOCKOUT = 608;
// "Spin"
constexpr int NAV_SPIN_RPM = 300;
constexpr int NAV_SPIN_COUNT = 301;
constexpr int NAV_TORQUE = 302;
constexpr int NAV_M_VECTOR = 303;
