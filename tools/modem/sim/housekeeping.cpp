// SPDX-License-Identifier: GPL-3.0-or-later
// Housekeeping frames: every frame byte the viewer decodes, from the model.
#include "sim/housekeeping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "records/field_calibrations.h"
#include "sim/spacecraft_model.h"

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;

// Temperatures: a mean and how far the orbit's sunlight swings it.
struct temperature_row {
    unsigned frame_byte;
    double mean_c;
    double swing_c;
};
constexpr temperature_row temperature_rows[] = {
    {46, 15, 8}, {58, 18, 3}, {34, 10, 12}, {38, 9, 12}, {42, 11, 12}, {50, 5, 6},
    {53, 12, 4}, {49, 11, 4}, {62, 9, 3},   {33, 14, 2}, {54, 16, 2},  {61, 15, 2},
    {6, 24, 3},  {2, 20, 2},  {14, 22, 4},  {30, 12, 2}, {22, 10, 2},  {26, 10, 2},
    {37, 19, 3}, {41, 18, 2}, {57, 17, 2},  {45, 21, 3}, {18, 19, 2},  {10, 23, 3},
};

// Supplies: the reading in sunlight and in eclipse, and the calibration step.
enum class supply_kind { volts, milliamps };
struct supply_row {
    unsigned frame_byte;
    supply_kind kind;
    double k;
    double sunlit;
    double eclipse;
};
using namespace calibration;
constexpr supply_row supply_rows[] = {
    {0, supply_kind::volts, BCR_IN_VOLTS, 31.0, 3.0},         // BCR input
    {4, supply_kind::volts, BATTERY_VOLTS, 14.4, 13.6},       // BCR output, the battery
    {44, supply_kind::volts, SUPPLY_14V_VOLTS, 14.1, 13.9},   // 14 V supply
    {8, supply_kind::volts, IHU_10V_VOLTS, 10.0, 10.0},       // IHU 10 V
    {48, supply_kind::volts, SUPPLY_9V_B_VOLTS, 9.1, 9.1},    // 9 V B
    {60, supply_kind::volts, SUPPLY_9V_L_VOLTS, 9.0, 8.9},    // 9 V L
    {56, supply_kind::volts, AUX_BATTERY_VOLTS, 13.2, 12.9},  // auxiliary battery
    {27, supply_kind::milliamps, MEDIUM_CURRENT, 1750, 0},    // BCR input current
    {23, supply_kind::milliamps, LARGE_CURRENT, 1600, 0},     // BCR output current
    {7, supply_kind::milliamps, LARGE_CURRENT, 560, 560},     // 14 V supply current
    {15, supply_kind::milliamps, SMALL_CURRENT, 120, 120},    // IHU 10 V current
    {11, supply_kind::milliamps, SMALL_CURRENT, 75, 75},      // S+LIU current
};

// The six solar panels, P 1 to P 6, evenly round the spin axis.
constexpr unsigned panel_bytes[] = {51, 47, 43, 39, 35, 31};

// Transponder schedule by mean anomaly: L near perigee, B most of the orbit,
// B with the S-band beacon late in it. The mode bits of frame byte 98.
std::uint8_t transponder_mode(std::uint8_t ma) {
    if (ma < 40) {
        return 0x80;  // L
    }
    if (ma < 220) {
        return 0x00;  // B
    }
    return 0x40;  // BS
}

// The earth is in view of the earth sensors from MA 10 to 40.
constexpr unsigned EARTH_FROM = 10;
constexpr unsigned EARTH_TO = 40;

struct frame_writer {
    sim_block& block;
    unsigned base;
    std::mt19937 jitter_rng;
    bool jitter;

    void set(unsigned n, unsigned value) { block[base + n] = static_cast<std::uint8_t>(value); }
    // An analogue reading, a count or so off when the sensors are noisy.
    void analogue(unsigned n, unsigned raw) {
        int value = static_cast<int>(raw);
        if (jitter) {
            value += static_cast<int>(jitter_rng() % 3) - 1;
        }
        set(n, static_cast<unsigned>(std::clamp(value, 0, 255)));
    }
    void word(unsigned n, unsigned value) {
        set(n, value & 0xFF);
        set(n + 1, (value >> 8) & 0xFF);
    }
};

double mix(double sunlit, double eclipse, double sun) {
    return eclipse + (sunlit - eclipse) * sun;
}

void write_temperatures(frame_writer& w, const spacecraft_state& s) {
    for (const temperature_row& row : temperature_rows) {
        w.analogue(row.frame_byte, raw_temperature(row.mean_c + row.swing_c * s.warmth));
    }
}

void write_supplies(frame_writer& w, const spacecraft_state& s) {
    for (const supply_row& row : supply_rows) {
        const double value = mix(row.sunlit, row.eclipse, s.sun);
        w.analogue(row.frame_byte, row.kind == supply_kind::volts ? raw_voltage(value, row.k)
                                                                  : raw_current(value, row.k));
    }
    // Each panel gives most when it faces the sun, a little from the albedo
    // otherwise, and less as the sun moves off the spin axis normal.
    const double tilt = std::cos(s.sun_angle * std::numbers::pi / 180);
    for (unsigned i = 0; i < 6; ++i) {
        const double facing = std::cos(TWO_PI * (s.spin_phase - i / 6.0));
        const double ma = s.sun * tilt * (90 + 430 * std::max(0.0, facing));
        w.analogue(panel_bytes[i], raw_current(ma, SMALL_CURRENT));
    }
    w.set(12, 112);  // BCR row counts
    w.set(16, 118);
    w.set(68, 0xF6);  // BCR set voltage in: -10, 28.1 V
    w.set(69, 5);     // BCR set voltage out: 15.1 V
    // BCR 1 active; the auxiliary battery charges in sunlight.
    w.set(70, s.sun > 0.5 ? 0x02 : 0x00);
}

void write_transponder(frame_writer& w, std::uint8_t ma) {
    const std::uint8_t mode = transponder_mode(ma);
    const bool l_mode = (mode & 0x80) != 0;
    w.set(98, mode);
    // Transmit power and receiver AGC of the active transponder; the idle
    // one reads near its floor.
    w.analogue(1, l_mode ? 109 : 250);            // L TX, about 32 W
    w.analogue(29, l_mode ? 133 : 76);            // L RX AGC, about 3 dB
    w.analogue(32, l_mode ? 254 : 160);           // B TX, about 9 W
    w.analogue(36, l_mode ? 72 : 149);            // B RX AGC, about 2.5 dB
    w.set(94, 0x00);                              // beacon general, power high, passband on
    w.set(65, 0x09);                              // 2 m antenna high, SERI state 2
    w.set(67, (mode & 0x40) != 0 ? 0x20 : 0x00);  // RUDAK on; S beacon in BS
    w.set(86, 0x01);                              // LIU on, squelch on, no memory errors
}

void write_attitude(frame_writer& w, const hk_moment& at, const spacecraft_state& s) {
    // Sun sensors: the two readings differ by what gives the sun angle,
    // and both rise and fall a little with the spin. Dark in eclipse.
    const int difference = sun_sensor_difference_of(s.sun_angle);
    const double glint = std::fabs(std::sin(TWO_PI * s.spin_phase));
    if (s.sun > 0.5) {
        const unsigned s1 = static_cast<unsigned>(40 + std::lround(30 * glint));
        w.set(71, s1);
        w.set(72, static_cast<unsigned>(static_cast<int>(s1) + difference));
    } else {
        w.set(71, 2);
        w.set(72, 2);
    }
    w.set(75, 0x54);  // sun sensitivity 5, horizon-in trigger
    // Light sensors on opposite sides of the spacecraft.
    const double facing = std::cos(TWO_PI * s.spin_phase);
    w.analogue(20, static_cast<unsigned>(8 + s.sun * (110 + 100 * std::max(0.0, facing))));
    w.analogue(24, static_cast<unsigned>(8 + s.sun * (110 + 100 * std::max(0.0, -facing))));
    // Spin rate and a revolution count.
    w.set(28, raw_of_spin(s.spin_rpm));
    w.set(74, static_cast<unsigned>(std::fmod(s.seconds * s.spin_rpm / 60.0, 256.0)));
    w.set(96, 0x00);  // torquer off
    w.set(97, static_cast<unsigned>(128 + std::lround(90 * std::sin(TWO_PI * at.ma / 128.0))));
    // Earth sensors: the last sighting, this orbit once the earth has come
    // into view, else the previous one.
    const bool seen_this_orbit = at.ma >= EARTH_FROM;
    const unsigned seen_orbit = seen_this_orbit ? at.orbit : at.orbit - 1u;
    const unsigned seen_ma = seen_this_orbit ? std::min<unsigned>(at.ma, EARTH_TO) : EARTH_TO;
    const bool in_view = at.ma >= EARTH_FROM && at.ma <= EARTH_TO;
    const unsigned sightings = (seen_orbit * 31u + seen_ma) & 0xFF;
    w.set(64, 7);  // earth sensor sensitivity
    w.set(77, seen_ma);
    w.set(78, seen_orbit & 0xFF);
    w.set(79, seen_ma > 0 ? seen_ma - 1 : 0);
    w.set(80, seen_orbit & 0xFF);
    w.set(81, 12);  // trigger lockout
    w.set(82, sightings);
    w.set(83, in_view ? 1 : 0);
    w.set(84, (sightings + 255) & 0xFF);
    w.set(85, in_view ? 1 : 0);
}

void write_clock(frame_writer& w, const hk_moment& at) {
    w.set(101, at.ma);
    w.word(102, at.orbit);
    w.set(105, at.second_of_day % 60);
    w.set(106, at.second_of_day / 60 % 60);
    w.set(107, at.second_of_day / 3600 % 24);
    w.word(108, at.day);
    w.word(126, at.event_count);
}

void write_text_fields(sim_block& block, const hk_moment& now) {
    char line[32];
    std::snprintf(line, sizeof line, "Q ZK-1 Housekeeping %5u", now.orbit);
    put_text(block, 0, line);
    put_text(block, 64, "V3.21");
    put_text(block, 72, "PRG-A");
    std::snprintf(line, sizeof line, "C%04u", now.command_number % 10000u);
    put_text(block, 80, line);
}

unsigned frame_offset(hk_frame frame) {
    return frame == hk_frame::main ? HK_MAIN_FRAME_OFFSET : HK_EVENTS_FRAME_OFFSET;
}

}  // namespace

void fill_housekeeping_frame(sim_block& block, hk_frame frame, const hk_moment& at) {
    const unsigned base = frame_offset(frame);
    frame_writer w{block, base, std::mt19937(at.noise ^ (at.day * 86400u + at.second_of_day)),
                   at.noise != 0};
    const spacecraft_state s = spacecraft_at(at);
    write_supplies(w, s);
    write_temperatures(w, s);
    write_transponder(w, at.ma);
    write_attitude(w, at, s);
    write_clock(w, at);
}

sim_block make_housekeeping_block(const hk_moment& now, const hk_moment& last_event) {
    sim_block block{};
    write_text_fields(block, now);
    fill_housekeeping_frame(block, hk_frame::events, last_event);
    fill_housekeeping_frame(block, hk_frame::main, now);
    block[0] = 'Q';
    return block;
}

sim_block make_housekeeping_block(const hk_moment& now) {
    return make_housekeeping_block(now, now);
}

void set_frame_byte(sim_block& block, unsigned n, std::uint8_t value, hk_frame frame) {
    const unsigned base = frame_offset(frame);
    block[base + (n & 0x7F)] = value;
}

std::uint8_t frame_byte(const sim_block& block, unsigned n, hk_frame frame) {
    const unsigned base = frame_offset(frame);
    return block[base + (n & 0x7F)];
}

hk_moment moment_after(const hk_moment& start, double seconds, double orbit_seconds) {
    hk_moment next = start;
    const double elapsed = std::max(0.0, seconds);
    const auto total = static_cast<std::uint64_t>(start.second_of_day) +
                       static_cast<std::uint64_t>(std::floor(elapsed));
    next.day = static_cast<std::uint16_t>(start.day + total / 86400);
    next.second_of_day = static_cast<std::uint32_t>(total % 86400);
    // Mean anomaly: 256 steps an orbit; the orbit number counts the wraps.
    const auto ma =
        static_cast<std::uint64_t>(std::floor(start.ma + elapsed * 256.0 / orbit_seconds));
    next.ma = static_cast<std::uint8_t>(ma % 256);
    next.orbit = static_cast<std::uint16_t>(start.orbit + ma / 256);
    return next;
}

void set_clock_from_unix(hk_moment& at, std::int64_t unix_seconds) {
    // The on-board date counts days from 1 January 1978, 252460800 s after
    // 1970; an earlier time reads as that day.
    const std::int64_t since_1978 = std::max<std::int64_t>(0, unix_seconds - 252460800);
    at.day = static_cast<std::uint16_t>(since_1978 / 86400);
    at.second_of_day = static_cast<std::uint32_t>(since_1978 % 86400);
}
