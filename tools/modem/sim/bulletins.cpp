// SPDX-License-Identifier: GPL-3.0-or-later
// The bulletin texts. Each type has a few fixed bulletins that take turns,
// and some lines are filled in from the spacecraft's clock and orbit.
#include "sim/bulletins.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace {

// Day 0 is 1 January 1978, 252460800 s after 1970, so day 31 gives 1 February 1978. The result is
// midnight UTC of that date: second_of_day plays no part, and callers that need the time add it
// themselves.
std::tm calendar_date(const hk_moment& now) {
    const std::time_t t =
        static_cast<std::time_t>(252460800) + static_cast<std::time_t>(now.day) * 86400;
    std::tm parts{};
    gmtime_r(&t, &parts);
    return parts;
}

// The text, such as "01 Jan 1978", takes 11 characters and a terminator. A 16-bit day count ends
// in the year 2157, so the year stays at four digits.
std::string date_text(const hk_moment& now) {
    const std::tm parts = calendar_date(now);
    char text[16];
    std::strftime(text, sizeof text, "%d %b %Y", &parts);
    return text;
}

// Splits the seconds by division: 3661 gives "01:01:01 UTC". The hours are not wrapped, so
// second_of_day has to stay below 86400.
std::string time_text(const hk_moment& now) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u UTC", now.second_of_day / 3600,
                  now.second_of_day / 60 % 60, now.second_of_day % 60);
    return text;
}

// Formats one bulletin line with printf rules, cut at 127 characters. The arguments go through C
// varargs, so strings must be passed as c_str(); a temporary string lives until the call returns.
template <typename... Args>
std::string line(const char* format, Args... args) {
    char text[128];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

text_lines news_bulletin(std::uint32_t serial, const hk_moment& now) {
    static const text_lines fixed[] = {
        {" ZK-1 COMMAND TEAM NEWS", "The spacecraft is healthy and spinning at about 20 rpm. The",
         "attitude was trimmed last week; the sun angle now stays below",
         "35 degrees, which keeps all six panels well lit outside the",
         "eclipse season. Please send reception reports with the orbit",
         "number and mean anomaly of each pass to the command team.",
         "Thank you to every station that logged the last eclipse.", ""},
        {" ZK-1 COMMAND TEAM NEWS", "A software upload to the housekeeping computer is planned",
         "for the coming weekend. During the upload the beacon will",
         "carry engineering frames only and text bulletins may pause.",
         "Expect the command number to step several times per orbit.",
         "Whole orbit data of the panel currents will resume after it.", "",
         "73 from the command team"},
    };
    text_lines lines = fixed[serial % 2];
    // An empty last line marks a text that wants the serial and date; the second text ends in a
    // signature, which is kept.
    lines[7] =
        lines[7].empty() ? line("Bulletin %u issued %s", serial, date_text(now).c_str()) : lines[7];
    return lines;
}

// The serial is ignored: only the orbit number varies. The mode ranges repeat the limits in
// transponder_mode() of housekeeping.cpp (below 40, below 220, the rest), so change both together
// or the text will contradict the frames.
text_lines schedule_bulletin(std::uint32_t, const hk_moment& now) {
    return {line(" ZK-1 TRANSPONDER SCHEDULE FROM ORBIT %u", now.orbit),
            "",
            "  MA   0 -  39   Mode L   (L band up, 2 m down)",
            "  MA  40 - 219   Mode B   (70 cm up, 2 m down)",
            "  MA 220 - 255   Mode BS  (Mode B with the S band beacon)",
            "",
            "Eclipse from MA 118 to MA 138: expect a few minutes of",
            "lower battery voltage and falling panel temperatures."};
}

text_lines status_bulletin(std::uint32_t serial, const hk_moment& now) {
    return {line(" ZK-1 SPACECRAFT STATUS MESSAGE %u", serial),
            line("Generated on board at %s, %s", time_text(now).c_str(), date_text(now).c_str()),
            line("Orbit %u, mean anomaly %u, event counter %u", now.orbit, now.ma, now.event_count),
            "Power: BCR 1 active, main battery charging in sunlight",
            "Attitude: spin stable, torquer off, earth sensors nominal",
            "Payload: RUDAK on, LIU on, no memory errors reported",
            line("Last command accepted: C%04u", now.command_number % 10000u),
            "End of message"};
}

text_lines elements_bulletin(std::uint32_t serial, const hk_moment& now) {
    // tm_yday counts from 0 while the printed day of the year counts from 1, hence the 1.0. Noon
    // on 1 January gives 1.5, printed as 001.50000.
    const double epoch_day = 1.0 + calendar_date(now).tm_yday + now.second_of_day / 86400.0;
    return {" ZK-1 ORBITAL ELEMENTS",
            line("Epoch           day %09.5f of the year, orbit %u", epoch_day, now.orbit),
            line("Inclination     %7.3f deg", 57.123 + (serial % 7) * 0.001),
            line("RAAN            %7.3f deg", 201.456 - (now.day % 365) * 0.291),
            line("Eccentricity    %8.6f", 0.001245),
            line("Arg of perigee  %7.3f deg", 183.211 + (now.day % 365) * 0.012),
            line("Mean anomaly    %7.3f deg at epoch", now.ma * 360.0 / 256.0),
            "Mean motion     15.00000 rev/day (simulated)"};
}

text_lines station_bulletin(std::uint32_t serial, const hk_moment& now) {
    static const char* const notes[] = {
        "Signals were strong across the northern passes this week.",
        "Several new stations decoded their first housekeeping frame.",
        "Please keep the uplink quiet during the eclipse period.",
    };
    return {" GROUND STATION NOTES",
            line("Compiled %s", date_text(now).c_str()),
            notes[serial % 3],
            "Reports of the 70 cm passband are welcome, with the AGC",
            "reading of your own receiver and the mean anomaly.",
            "Log files of whole passes help the team check the",
            "temperature model of the panels and the batteries.",
            "Good listening!"};
}

}  // namespace

bool is_text_type(char type) {
    return type == 'K' || type == 'L' || type == 'M' || type == 'N' || type == 'Y';
}

// Any letter without a case of its own gets the station notes, not only Y, so callers must check
// is_text_type() first. A new type needs an entry in both functions.
text_lines make_bulletin(char type, std::uint32_t serial, const hk_moment& now) {
    switch (type) {
        case 'K':
            return news_bulletin(serial, now);
        case 'L':
            return schedule_bulletin(serial, now);
        case 'M':
            return status_bulletin(serial, now);
        case 'N':
            return elements_bulletin(serial, now);
        default:
            return station_bulletin(serial, now);
    }
}
