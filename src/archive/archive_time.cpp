// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_time.h"

#include <chrono>
#include <cstdio>

namespace {

// Turns a user's time text into UTC milliseconds since 1970 and turns such a count back into text.
// The parser works on a string_view that small helpers shorten from the front as they accept
// characters, so whatever is left at the end is unread input and makes the text invalid. Spans
// starting with '-' take a separate path that subtracts from the now_ms the caller passes in.
// Failures come back as an empty optional. No state is kept between calls.
bool take_number(std::string_view& text, std::size_t digits, int& out) {
    if (text.size() < digits) {
        return false;
    }
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(digits);
    out = value;
    return true;
}

bool take(std::string_view& text, char c) {
    if (!text.empty() && text.front() == c) {
        text.remove_prefix(1);
        return true;
    }
    return false;
}

// Expects text to begin with '-', which the caller has checked, so reading starts at index 1.
// "-90m" gives count 90 and unit 60,000, hence now_ms - 5,400,000.
std::optional<std::int64_t> parse_span(std::string_view text, std::int64_t now_ms) {
    std::int64_t count = 0;
    std::size_t i = 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        count = count * 10 + (text[i] - '0');
        // Checked after each digit so that count cannot overflow on long input. At the limit,
        // 100,000,000 weeks is about 6 * 10^16 ms, which still fits in 64 bits.
        if (count > 100'000'000) {
            return std::nullopt;
        }
    }
    // i == 1 means there was no digit. Exactly one character must follow the digits, so "-30" and
    // "-30dd" both fail, and text[i] below is in range.
    if (i == 1 || i + 1 != text.size()) {
        return std::nullopt;
    }
    std::int64_t unit = 0;
    switch (text[i]) {
        case 's':
            unit = 1000;
            break;
        case 'm':
            unit = 60'000;
            break;
        case 'h':
            unit = 3'600'000;
            break;
        case 'd':
            unit = 86'400'000;
            break;
        case 'w':
            unit = 7 * 86'400'000LL;
            break;
        default:
            return std::nullopt;
    }
    return now_ms - count * unit;
}

}  // namespace

std::int64_t archive_now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<std::int64_t> parse_archive_time(std::string_view text, std::int64_t now_ms) {
    if (text == "now") {
        return now_ms;
    }
    if (!text.empty() && text.front() == '-') {
        return parse_span(text, now_ms);
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
    if (!take_number(text, 4, year) || !take(text, '-') || !take_number(text, 2, month) ||
        !take(text, '-') || !take_number(text, 2, day)) {
        return std::nullopt;
    }
    // The time part is optional, and a date alone means midnight because the fields start at zero.
    // Once a separator is taken, hours and minutes are required, so "2026-03-01T" fails.
    if (take(text, 'T') || take(text, ' ')) {
        if (!take_number(text, 2, hour) || !take(text, ':') || !take_number(text, 2, minute)) {
            return std::nullopt;
        }
        if (take(text, ':')) {
            if (!take_number(text, 2, second)) {
                return std::nullopt;
            }
            // A fraction must have exactly three digits: ".5" is refused, and a fourth digit stays
            // in text and fails the final check.
            if (take(text, '.') && !take_number(text, 3, millis)) {
                return std::nullopt;
            }
        }
        // The result is ignored because 'Z' is optional: the time is read as UTC either way. It is
        // accepted only after a time, so "2026-03-01Z" fails.
        take(text, 'Z');
    }
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // take_number checks only for digits, so ranges are checked here. date.ok() refuses month 13
    // or 30 February, and must hold before the conversion to sys_days below.
    if (!text.empty() || !date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    const std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
    // For 1970-01-02T00:00:01.500, days is 1, giving 86,400,000 + 1000 + 500 = 86,401,500.
    return ((days * 24 + hour) * 60 + minute) * 60'000LL + second * 1000LL + millis;
}

std::string format_archive_time(std::int64_t time_ms) {
    const std::int64_t day_ms = 86'400'000;
    std::int64_t days = time_ms / day_ms;
    std::int64_t rest = time_ms % day_ms;
    // Division rounds toward zero, so times before 1970 need moving to the day below. For -1 ms,
    // days 0 and rest -1 become days -1 and rest 86,399,999, which prints as
    // 1969-12-31T23:59:59.999Z.
    if (rest < 0) {
        rest += day_ms;
        --days;
    }
    const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(days))};
    char text[40];
    const int millis = static_cast<int>(rest % 1000);
    const long long seconds = rest / 1000;
    if (millis != 0) {
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03dZ",
                      static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), seconds / 3600, seconds / 60 % 60,
                      seconds % 60, millis);
    } else {
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ",
                      static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    }
    return text;
}
