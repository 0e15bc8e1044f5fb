// The four housekeeping decoders, run by decode_housekeeping in the order
// navigation, power, status, temperature. Each writes its own window's fields
// only while that window is open, but always makes the writes that another
// window depends on (Sun Angle, VBat, Bat Net, B Tx, L Tx) first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

void decode_navigation();
void decode_power();
void decode_status();
void decode_temperature();

// (r - 15) * k clamped at 0, in mA at single precision; shown as "%4.0f".
float scaled_current_ma(std::uint8_t r, double k);
inline constexpr const char* CURRENT_FORMAT = "%4.0f";
// (r - 120) / 1.71 degrees Celsius at single precision.
float temperature_celsius(std::uint8_t r);
// The temperature of raw byte r as the window shows it, "%5.1f".
std::string_view format_temperature(std::uint8_t r);
// "%a %d %b %Y" (C locale) of the day `days` after 1 January 1978, 0-65535.
std::string status_date_text(unsigned days);
