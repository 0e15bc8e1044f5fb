// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/column_scan.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const graph_sample* scan_one_by_one(const graph_sample* sample, const graph_sample* end,
                                    const x_pixels::pixel_span& column,
                                    std::uint16_t boundary_orbit, std::uint16_t& most,
                                    std::uint16_t& least) {
    std::uint16_t high = most, low = least;
    for (; sample < end && column.holds(sample->x) && sample->orbit <= boundary_orbit &&
           sample->raw < 256;
         ++sample) {
        high = sample->raw > high ? sample->raw : high;
        low = sample->raw < low ? sample->raw : low;
    }
    most = high;
    least = low;
    return sample;
}

#if defined(__SSE2__)

// Four samples are three 16-byte words of 32-bit lanes, each lane an x, an
// orbit (with the mean anomaly above it) or a byte (with padding above it):
//   [x orbit raw x] [orbit raw x orbit] [raw x orbit raw].
constexpr bool FOUR_IN_THREE_WORDS = sizeof(graph_sample) == 12 && offsetof(graph_sample, x) == 0 &&
                                     offsetof(graph_sample, orbit) == 4 &&
                                     offsetof(graph_sample, raw) == 8;

enum lane { X, ORBIT, RAW };
constexpr lane LANES[3][4] = {{X, ORBIT, RAW, X}, {ORBIT, RAW, X, ORBIT}, {RAW, X, ORBIT, RAW}};

// Each lane passes when (lane & mask) - base, taken unsigned, is below its
// limit: for an x, that its distance from the origin lies in the column.
struct lane_test {
    __m128i mask, base, limit;  // the limit with its top bit flipped, for a signed compare
};

lane_test test_of(int word, std::uint32_t x_base, std::uint32_t x_span, std::uint32_t orbits) {
    alignas(16) std::uint32_t mask[4], base[4], limit[4];
    for (int i = 0; i < 4; ++i) {
        const lane l = LANES[word][i];
        mask[i] = l == X ? 0xFFFFFFFFu : 0xFFFFu;
        base[i] = l == X ? x_base : 0;
        limit[i] = (l == X ? x_span : l == ORBIT ? orbits : 256u) ^ 0x80000000u;
    }
    const auto load = [](const std::uint32_t* v) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(v));
    };
    return {load(mask), load(base), load(limit)};
}

std::uint16_t lane_16(__m128i v, int lane_index) {
    alignas(16) std::uint16_t halves[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(halves), v);
    return halves[2 * lane_index];
}

// The samples four at a time while all four pass; returns the first of the
// four that did not (or of the last fewer than four).
const graph_sample* scan_by_fours(const graph_sample* sample, const graph_sample* end,
                                  const x_pixels::pixel_span& column, std::uint16_t boundary_orbit,
                                  std::uint16_t& most, std::uint16_t& least) {
    // distance in [from, until) is (distance - from) below the span, taken
    // unsigned, when from lies in [0, 2^31) and the span stops at 2^31:
    // a distance below from then wraps to at least that.
    constexpr std::int64_t TOP = std::int64_t{1} << 31;
    const std::int64_t until = std::min(column.until, TOP);
    if (column.from < 0 || column.from >= TOP || until <= column.from || end - sample < 4) {
        return sample;
    }
    const auto x_base =
        static_cast<std::uint32_t>(column.origin) + static_cast<std::uint32_t>(column.from);
    const auto x_span = static_cast<std::uint32_t>(until - column.from);
    const std::uint32_t orbits = boundary_orbit + 1u;
    const lane_test tests[3] = {test_of(0, x_base, x_span, orbits),
                                test_of(1, x_base, x_span, orbits),
                                test_of(2, x_base, x_span, orbits)};
    const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
    // Bytes below 256 are positive 16-bit halves: the low half of each
    // lane gathers the greatest and the least; only the byte lanes are read.
    __m128i high[3], low[3];
    for (int w = 0; w < 3; ++w) {
        high[w] = _mm_setzero_si128();
        low[w] = _mm_set1_epi16(255);
    }
    const graph_sample* const first = sample;
    for (; end - sample >= 4; sample += 4) {
        const auto* words = reinterpret_cast<const __m128i*>(sample);
        __m128i values[3], passed = _mm_set1_epi32(-1);
        for (int w = 0; w < 3; ++w) {
            values[w] = _mm_and_si128(_mm_loadu_si128(words + w), tests[w].mask);
            const __m128i shifted = _mm_xor_si128(_mm_sub_epi32(values[w], tests[w].base), flip);
            passed = _mm_and_si128(passed, _mm_cmplt_epi32(shifted, tests[w].limit));
        }
        if (_mm_movemask_epi8(passed) != 0xFFFF) {
            break;
        }
        for (int w = 0; w < 3; ++w) {
            high[w] = _mm_max_epi16(high[w], values[w]);
            low[w] = _mm_min_epi16(low[w], values[w]);
        }
    }
    if (sample != first) {
        for (int w = 0; w < 3; ++w) {
            for (int i = 0; i < 4; ++i) {
                if (LANES[w][i] == RAW) {
                    most = std::max(most, lane_16(high[w], i));
                    least = std::min(least, lane_16(low[w], i));
                }
            }
        }
    }
    return sample;
}

#endif

}  // namespace

const graph_sample* scan_column_bytes(const graph_sample* sample, const graph_sample* end,
                                      const x_pixels::pixel_span& column,
                                      std::uint16_t boundary_orbit, std::uint16_t& most,
                                      std::uint16_t& least) {
#if defined(__SSE2__)
    if constexpr (FOUR_IN_THREE_WORDS) {
        sample = scan_by_fours(sample, end, column, boundary_orbit, most, least);
    }
#endif
    return scan_one_by_one(sample, end, column, boundary_orbit, most, least);
}
