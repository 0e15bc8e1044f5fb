// SPDX-License-Identifier: GPL-3.0-or-later
// The Status window's date: a day count from 1 January 1978 turned into a
// calendar date by integer arithmetic, so the whole 16-bit range (up to the
// year 2157) is covered and neither the time zone nor the process locale can
// change the text.
#include <charconv>
#include <string>

#include "displays/decoders.h"

namespace {

constexpr const char* weekday_names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct civil_date {
    long year;
    int month;  // 1-12
    int day;    // 1-31
};

// Days since 1 March of year 0 (proleptic Gregorian) to the calendar date.
// Counting from March puts the leap day at the end of the year, so every
// month length but February's is fixed and a 400-year era repeats exactly.
civil_date date_from_march_days(long days) {
    const long era = days / 146097;
    const long day_of_era = days - era * 146097;  // 0-146096
    const long year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const long month_from_march = (5 * day_of_year + 2) / 153;  // 0 = March
    const int day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
    const int month =
        static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
    const long year = era * 400 + year_of_era + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

// 1 January 1978 counted from 1 March of year 0.
constexpr long DAY_ZERO_FROM_MARCH_0 = 722390;

}  // namespace

std::string status_date_text(unsigned days) {
    const civil_date date = date_from_march_days(DAY_ZERO_FROM_MARCH_0 + static_cast<long>(days));
    // 1 January 1978 was a Sunday.
    const char* weekday = weekday_names[days % 7];
    // "%s %02d %s %ld", put together piece by piece.
    std::string text = weekday;
    text += ' ';
    text += static_cast<char>('0' + date.day / 10);
    text += static_cast<char>('0' + date.day % 10);
    text += ' ';
    text += month_names[date.month - 1];
    text += ' ';
    char year[24];
    text.append(year, std::to_chars(year, year + sizeof year, date.year).ptr);
    return text;
}
