// SPDX-License-Identifier: GPL-3.0-or-later
// Housekeeping mode: one sample per good housekeeping block, placed by the
// block's time stamp. The smallest gap between neighbouring samples becomes
// one horizontal step.
#include <cstdint>
#include <new>

#include "common/block_types.h"
#include "graph/extraction.h"
#include "graph/graph_state.h"
#include "graph/wod_channels.h"

namespace {

constexpr std::size_t CHANNEL_BASE = 384;
constexpr std::size_t MA_OFFSET = 485;
constexpr std::size_t ORBIT_OFFSET = 486;
constexpr std::size_t SECONDS_OFFSET = 489;
constexpr std::size_t MINUTES_OFFSET = 490;
constexpr std::size_t HOURS_OFFSET = 491;
constexpr std::size_t DAY_OFFSET = 492;
// Seconds from the start of the time stamps' epoch to that of the day count.
constexpr std::uint32_t DAY_EPOCH_OFFSET = 252460800u;
constexpr std::int32_t NO_GAP_YET = 99999999;

unsigned little_endian_16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}

std::int32_t time_stamp(const std::uint8_t* block) {
    const std::uint32_t day = little_endian_16(block + DAY_OFFSET);
    const std::uint32_t seconds = day * 86400u + block[HOURS_OFFSET] * 3600u +
                                  block[MINUTES_OFFSET] * 60u + block[SECONDS_OFFSET] +
                                  DAY_EPOCH_OFFSET;
    return static_cast<std::int32_t>(seconds);
}

graph_sample housekeeping_sample(const std::uint8_t* block, unsigned channel) {
    graph_sample s;
    s.orbit = static_cast<std::uint16_t>(little_endian_16(block + ORBIT_OFFSET));
    s.ma = block[MA_OFFSET];
    s.raw = block[CHANNEL_BASE + channel];
    s.x = time_stamp(block);
    return s;
}

// Signed 32-bit difference, wrapping as the time stamps do.
std::int32_t gap_between(std::int32_t later, std::int32_t earlier) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) -
                                     static_cast<std::uint32_t>(earlier));
}

// Keeps the sample, or hands it to the sink; false when there is no room.
bool keep_sample(const graph_sample& s) {
    if (graph.sample_sink) {
        graph.sample_sink(s);
        return true;
    }
    try {
        graph.samples.push_back(s);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

void extract_housekeeping_samples(std::FILE* file) {
    graph.samples.clear();
    graph.gathered = 0;
    graph.raw_max = 0;
    graph.raw_min = 255;
    if (graph.selected_row >= WOD_CHANNEL_COUNT) {
        return;
    }
    const unsigned channel = wod_channels[graph.selected_row].channel;
    if (CHANNEL_BASE + channel >= 512) {
        return;
    }
    std::int32_t smallest_gap = NO_GAP_YET;
    graph_sample first, last;
    graph_scan scan(file);
    while (const std::uint8_t* block = scan.next()) {
        if (block[0] != HOUSEKEEPING_TYPE) {
            continue;
        }
        const graph_sample s = housekeeping_sample(block, channel);
        std::int32_t gap = NO_GAP_YET;
        if (graph.gathered > 0) {
            // A block not later than the previous sample would give a step of
            // zero or less, which cannot place anything: it is left out.
            gap = gap_between(s.x, last.x);
            if (gap <= 0) {
                continue;
            }
        }
        if (!keep_sample(s)) {
            break;  // what was gathered so far stays
        }
        if (graph.gathered++ == 0) {
            first = s;
        }
        last = s;
        if (gap < smallest_gap) {
            smallest_gap = gap;
        }
        if (s.raw > graph.raw_max) {
            graph.raw_max = s.raw;
        }
        if (s.raw < graph.raw_min) {
            graph.raw_min = s.raw;
        }
        graph.end_orbit = s.orbit;
        graph.end_ma = s.ma;
    }
    if (graph.gathered == 0) {
        return;
    }
    graph.start_orbit = first.orbit;
    graph.start_ma = first.ma;
    graph.x_origin = first.x;
    graph.x_step = smallest_gap;
    graph.step_count = gap_between(last.x, first.x) / smallest_gap;
}
