// SPDX-License-Identifier: GPL-3.0-or-later
// WOD mode: the samples of one whole-orbit data set, the last block in the
// file that carries the chosen channel field and label. The header gives the
// channel and the sampling interval, the trailer the orbit (low byte) and mean
// anomaly where the stretch starts and ends; the orbit's high byte comes from
// the file's first housekeeping block.
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

#include "common/block.h"
#include "common/block_types.h"
#include "graph/extraction.h"
#include "graph/graph_state.h"
#include "graph/wod_channels.h"
#include "graph/wod_entry.h"
#include "graph/wod_fields.h"

namespace {

constexpr std::size_t INTERVAL_OFFSET = 37;
constexpr std::size_t CHANNEL_NUMBER_OFFSET = 60;
constexpr std::size_t SAMPLES_OFFSET = 64;
constexpr std::size_t LABEL_OFFSET = 455;
constexpr std::size_t START_ORBIT_OFFSET = 471;
constexpr std::size_t START_MA_OFFSET = 473;
constexpr std::size_t END_ORBIT_OFFSET = 502;
constexpr std::size_t END_MA_OFFSET = 504;
constexpr std::size_t ORBIT_HIGH_OFFSET = 487;
// Samples are read only from the bytes before the label.
constexpr std::uint16_t MAX_SAMPLES = LABEL_OFFSET - SAMPLES_OFFSET;

// A block of the chosen set gives exactly the entry that the list showed.
bool is_chosen_set(const std::uint8_t* block, const char* entry) {
    return !block_failed(block) && is_wod_block(block) && wod_entry_text(block) == entry;
}

// The last block of the chosen set, or false when the file holds none.
bool find_chosen_set(std::FILE* file, const char* entry, std::uint8_t* chosen) {
    bool found = false;
    graph_scan scan(file);
    while (const std::uint8_t* block = scan.next()) {
        if (is_chosen_set(block, entry)) {
            std::memcpy(chosen, block, 512);
            found = true;
        }
    }
    return found;
}

// Byte 487 of the first housekeeping block, or 0 when the file has none.
std::uint16_t orbit_high_byte(std::FILE* file) {
    graph_scan scan(file);
    while (const std::uint8_t* block = scan.next()) {
        if (block[0] == HOUSEKEEPING_TYPE) {
            return block[ORBIT_HIGH_OFFSET];
        }
    }
    return 0;
}

struct wod_header {
    std::uint16_t start_orbit, start_ma, end_orbit, end_ma, interval;
};

std::optional<wod_header> read_header(const std::uint8_t* block) {
    const auto start_orbit = read_hex_field(block, START_ORBIT_OFFSET);
    const auto start_ma = read_hex_field(block, START_MA_OFFSET);
    const auto end_orbit = read_hex_field(block, END_ORBIT_OFFSET);
    const auto end_ma = read_hex_field(block, END_MA_OFFSET);
    const auto interval = static_cast<std::uint16_t>(read_decimal_field(block, INTERVAL_OFFSET, 3));
    // Fields that are not hexadecimal, or no interval, describe no samples.
    if (!start_orbit || !start_ma || !end_orbit || !end_ma || interval == 0) {
        return std::nullopt;
    }
    return wod_header{*start_orbit, *start_ma, *end_orbit, *end_ma, interval};
}

// The number of samples from the header span, in 16-bit arithmetic: an end MA
// below the start borrows an orbit, and an end orbit below the start has
// wrapped past 255. Leaves the adjusted end in h.
std::uint16_t sample_count(wod_header& h) {
    if (h.start_ma > h.end_ma) {
        h.end_ma = static_cast<std::uint16_t>(h.end_ma + 256);
        h.end_orbit = static_cast<std::uint16_t>(h.end_orbit - 1);
    }
    if (h.start_orbit > h.end_orbit) {
        h.end_orbit = static_cast<std::uint16_t>(h.end_orbit + 256);
    }
    const auto span =
        static_cast<std::uint16_t>((h.end_orbit - h.start_orbit) * 256 + (h.end_ma - h.start_ma));
    return static_cast<std::uint16_t>(span / h.interval);
}

void gather(const std::uint8_t* block, const wod_header& h, std::uint16_t count) {
    std::uint16_t orbit = h.start_orbit;
    std::uint16_t ma = h.start_ma;
    for (std::uint16_t i = 0; i < count; ++i) {
        graph_sample s;
        s.x = i;
        s.orbit = orbit;
        s.ma = ma;
        s.raw = block[SAMPLES_OFFSET + i];
        try {
            graph.samples.push_back(s);
        } catch (const std::bad_alloc&) {
            return;  // what was gathered so far stays
        }
        ma = static_cast<std::uint16_t>(ma + h.interval);
        if (ma > 255) {
            ma = static_cast<std::uint16_t>(ma - 256);
            orbit = static_cast<std::uint16_t>(orbit + 1);
        }
        if (s.raw > graph.raw_max) {
            graph.raw_max = s.raw;
        }
        if (s.raw < graph.raw_min) {
            graph.raw_min = s.raw;
        }
    }
}

}  // namespace

void extract_wod_samples(std::FILE* file, const char* entry) {
    graph.samples.clear();
    graph.gathered = 0;
    std::uint8_t block[512];
    const bool found = find_chosen_set(file, entry, block);
    graph.raw_max = 0;
    graph.raw_min = 255;
    if (!found) {
        return;
    }
    const long channel = read_decimal_field(block, CHANNEL_NUMBER_OFFSET, 3);
    graph.selected_row = channel < 0 ? 0 : lookup_channel_row(static_cast<unsigned>(channel));
    std::optional<wod_header> header = read_header(block);
    if (!header) {
        return;
    }
    wod_header h = *header;
    const std::uint16_t full_count = sample_count(h);
    if (full_count == 0) {
        return;
    }
    // Samples are never read from the label and trailer.
    const bool cut = full_count > MAX_SAMPLES;
    const std::uint16_t count = cut ? MAX_SAMPLES : full_count;
    gather(block, h, count);
    graph.gathered = graph.samples.size();
    graph.x_origin = 0;
    graph.x_step = 1;
    graph.step_count = count;

    const std::uint16_t high = orbit_high_byte(file);
    if (h.end_ma >= 256) {
        h.end_ma = static_cast<std::uint16_t>(h.end_ma - 256);
        h.end_orbit = static_cast<std::uint16_t>(h.end_orbit + 1);
    }
    graph.start_orbit = static_cast<std::uint16_t>(h.start_orbit + high * 256);
    graph.start_ma = h.start_ma;
    graph.end_orbit = static_cast<std::uint16_t>(h.end_orbit + high * 256);
    graph.end_ma = h.end_ma;
    if (cut && !graph.samples.empty()) {
        // The header's end is not drawn: the axis ends at the last sample kept.
        const graph_sample& last = graph.samples.back();
        graph.end_orbit =
            static_cast<std::uint16_t>(graph.start_orbit + last.orbit - h.start_orbit);
        graph.end_ma = last.ma;
    }
}
