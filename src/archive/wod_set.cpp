// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/wod_set.h"

#include "graph/extraction.h"
#include "graph/wod_fields.h"

namespace {

constexpr std::size_t INTERVAL_OFFSET = 37;
constexpr std::size_t CHANNEL_NUMBER_OFFSET = 60;
constexpr std::size_t SAMPLES_OFFSET = 64;
constexpr std::size_t LABEL_OFFSET = 455;
constexpr std::size_t LABEL_LENGTH = 13;
constexpr std::size_t START_ORBIT_OFFSET = 471;
constexpr std::size_t START_MA_OFFSET = 473;
constexpr std::size_t END_ORBIT_OFFSET = 502;
constexpr std::size_t END_MA_OFFSET = 504;
// 455 - 64 = 391: the samples may not run into the label.
constexpr unsigned MAX_SAMPLES = LABEL_OFFSET - SAMPLES_OFFSET;

// The samples between the header's start and end (orbit, mean anomaly in
// 256ths of an orbit) at its interval, in the 16-bit arithmetic the graph
// window uses: an end below the start has wrapped.
unsigned sample_count(const std::uint8_t* bytes) {
    const auto start_orbit = read_hex_field(bytes, START_ORBIT_OFFSET);
    const auto start_ma = read_hex_field(bytes, START_MA_OFFSET);
    auto end_orbit = read_hex_field(bytes, END_ORBIT_OFFSET);
    auto end_ma = read_hex_field(bytes, END_MA_OFFSET);
    const auto interval = static_cast<std::uint16_t>(read_decimal_field(bytes, INTERVAL_OFFSET, 3));
    // A zero interval would divide by zero below. The block still yields a set, with its channel
    // and label but no samples.
    if (!start_orbit || !start_ma || !end_orbit || !end_ma || interval == 0) {
        return 0;
    }
    // Borrows one orbit: start 10/200 and end 11/50 become end 10/306, a span of 106.
    if (*start_ma > *end_ma) {
        end_ma = static_cast<std::uint16_t>(*end_ma + 256);
        end_orbit = static_cast<std::uint16_t>(*end_orbit - 1);
    }
    if (*start_orbit > *end_orbit) {
        end_orbit = static_cast<std::uint16_t>(*end_orbit + 256);
    }
    // The cast also settles a borrow from orbit 0: start 255/200 and end 0/50 give end 65535/306,
    // and (65535 - 255) * 256 + 106 keeps 106 in its low 16 bits.
    const auto span =
        static_cast<std::uint16_t>((*end_orbit - *start_orbit) * 256 + (*end_ma - *start_ma));
    // Whole intervals only: a span of 106 at interval 10 gives 10 samples.
    const unsigned count = static_cast<std::uint16_t>(span / interval);
    return count < MAX_SAMPLES ? count : MAX_SAMPLES;
}

}  // namespace

std::optional<wod_set> read_wod_set(const std::uint8_t* bytes) {
    if (!is_wod_block(bytes)) {
        return std::nullopt;
    }
    wod_set set;
    set.channel = read_decimal_field(bytes, CHANNEL_NUMBER_OFFSET, 3);
    char label[LABEL_LENGTH + 1];
    copy_text_field(bytes, LABEL_OFFSET, LABEL_LENGTH, label);
    set.label = label;
    const unsigned count = sample_count(bytes);
    // Copies the samples, so the set does not depend on the block's buffer afterwards.
    set.samples.assign(bytes + SAMPLES_OFFSET, bytes + SAMPLES_OFFSET + count);
    return set;
}
