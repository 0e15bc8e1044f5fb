// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-orbit data blocks: header, samples and trailer at fixed offsets.
#include "sim/wod_block.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

std::string fixed_width(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

// Two hexadecimal digits, as the trailer carries orbit low bytes and MAs.
std::string hex_pair(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// The end of a stretch of `count` samples taken every `interval` steps.
void stretch_end(const wod_params& p, std::size_t count, std::uint16_t& orbit, std::uint8_t& ma) {
    const std::uint64_t steps = p.start_ma + static_cast<std::uint64_t>(count) * p.interval;
    orbit = static_cast<std::uint16_t>(p.start_orbit + steps / 256);
    ma = static_cast<std::uint8_t>(steps % 256);
}

}  // namespace

sim_block make_wod_block(const wod_params& p) {
    sim_block block;
    block.fill(' ');
    const std::size_t count = std::min(p.samples.size(), WOD_MAX_SAMPLES);
    char text[64];
    // Header line: the marker, the interval (37-39) and the channel field
    // (59-62) with readable words between them.
    put_text(block, 2, "Whole Orbit TLM");
    put_text(block, 24, "Interval MA:");
    std::snprintf(text, sizeof text, "%3u", std::min(p.interval, 999u));
    put_text(block, 37, text);
    put_text(block, 48, "Channel:");
    std::snprintf(text, sizeof text, " %03u", std::min(p.channel, 999u));
    put_text(block, 59, text);
    std::fill(block.begin() + 64, block.begin() + 448, 0);
    std::copy_n(p.samples.begin(), count, block.begin() + 64);
    // Trailer: label, start and end as hexadecimal orbit low byte and MA.
    std::uint16_t end_orbit = 0;
    std::uint8_t end_ma = 0;
    stretch_end(p, count, end_orbit, end_ma);
    end_orbit = p.end_orbit.value_or(end_orbit);
    end_ma = p.end_ma.value_or(end_ma);
    put_text(block, 448, "Taken:");
    put_text(block, 455, fixed_width(p.label, 13));
    put_text(block, 471, hex_pair(p.start_orbit) + hex_pair(p.start_ma));
    put_text(block, 476, "start orbit/MA, end:");
    put_text(block, 502, hex_pair(end_orbit) + hex_pair(end_ma));
    block[0] = static_cast<std::uint8_t>(p.type);
    block[1] = ' ';
    return block;
}

std::string wod_list_entry(const sim_block& block) {
    auto field = [&](std::size_t offset, std::size_t size) {
        std::string s;
        for (std::size_t i = 0; i < size && block[offset + i] != 0; ++i) {
            s.push_back(static_cast<char>(block[offset + i]));
        }
        return s;
    };
    return "WOD Ch" + field(59, 4) + " [" + field(455, 13) + "]";
}

std::vector<std::uint8_t> wod_samples(unsigned channel, unsigned interval, std::size_t count,
                                      const hk_moment& start, double orbit_seconds) {
    // Sample i is the channel's frame byte at the moment MA start + i ×
    // interval, with the clock moved on in proportion (an orbit is 256 steps).
    std::vector<std::uint8_t> samples;
    samples.reserve(count);
    sim_block frame{};
    for (std::size_t i = 0; i < count; ++i) {
        const double steps = static_cast<double>(i) * interval;
        const hk_moment at = moment_after(start, steps * orbit_seconds / 256, orbit_seconds);
        fill_housekeeping_frame(frame, hk_frame::main, at);
        samples.push_back(frame_byte(frame, channel & 0x7F));
    }
    return samples;
}
