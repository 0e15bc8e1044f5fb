// SPDX-License-Identifier: GPL-3.0-or-later
// The trend summary's buckets: level 0 is five minutes wide, each level above
// is eight of the one below. Bucket b of level l covers
// [b * width(l), (b + 1) * width(l)) in ms since 1970 UTC, so the buckets
// of one level nest exactly in those of the next.
#pragma once

#include <cstdint>

inline constexpr int SUMMARY_LEVELS = 6;
inline constexpr std::int64_t SUMMARY_BASE_MS = 300'000;
inline constexpr std::int64_t SUMMARY_FACTOR = 8;

constexpr std::int64_t summary_width(int level) {
    std::int64_t width = SUMMARY_BASE_MS;
    for (int i = 0; i < level; ++i) {
        width *= SUMMARY_FACTOR;
    }
    return width;
}

// Floor division, so that times before 1970 fall in the right bucket.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
