// SPDX-License-Identifier: GPL-3.0-or-later
#include "collect_message.h"

#include <charconv>
#include <string_view>

#include "common/block.h"
#include "net/topic_text.h"

namespace {

// Takes a message apart into a station's block: the topic is consumed level by level, then the
// number and time come from the rest of the topic or from the user properties. The first failed
// check ends the read with its reason in `why`. A missing number or an unusable time still lets
// the block through. `out` is filled along the way, so it is complete only when the result is
// true.
constexpr std::size_t MAX_TIME_LENGTH = 64;

// The first match wins when a name repeats. The pointer refers into `message`, so it must not
// outlive it.
const std::string* property(const received_message& message, const std::string& name) {
    for (const auto& [key, value] : message.properties) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

bool parse_number(std::string_view text, std::uint64_t& number) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be digits: "12a" stops at the 'a', so `end` falls short and it is
    // refused.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The next topic level of `rest`, which loses it and its '/'.
std::string_view next_level(std::string_view& rest) {
    const std::size_t slash = rest.find('/');
    const std::string_view level = rest.substr(0, slash);
    // With no '/' left, the level was the last one and `rest` becomes empty.
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    return level;
}

}  // namespace

bool read_collected_block(const std::string& prefix, const received_message& message,
                          collected_block& out, std::string& why) {
    std::string_view rest = message.topic;
    // The '/' is part of the test, so prefix "sat" does not accept "sat2/x/raw".
    if (!rest.starts_with(prefix + "/")) {
        why = "not under the topic prefix";
        return false;
    }
    rest.remove_prefix(prefix.size() + 1);
    const std::string_view station = next_level(rest);
    // Tested before next_level consumes "raw": "raw/12/T" gives number "12" and time "T", while a
    // bare "raw" turns to the properties.
    const bool fallback = rest.starts_with("raw/");
    if (next_level(rest) != "raw") {
        why = "not a raw block topic";
        return false;
    }
    out = {};
    out.station = std::string(station);
    const std::string problem = topic_text_problem(station);
    if (station.empty() || !problem.empty()) {
        why = station.empty() ? "no station name" : "the station name holds " + problem;
        return false;
    }
    std::string_view number;
    std::string_view time;
    if (fallback) {
        number = next_level(rest);
        // Takes everything left, further '/' included.
        time = rest;
    } else {
        const std::string* n = property(message, "block");
        const std::string* t = property(message, "time");
        number = n == nullptr ? std::string_view() : std::string_view(*n);
        time = t == nullptr ? std::string_view() : std::string_view(*t);
    }
    if (!number.empty()) {
        std::uint64_t value = 0;
        if (!parse_number(number, value)) {
            why = "its block number is no number";
            return false;
        }
        out.number = value;
    }
    // A time that is too long or has a text problem is dropped, leaving `out.time` empty.
    if (time.size() <= MAX_TIME_LENGTH && topic_text_problem(time).empty()) {
        out.time = std::string(time);
    }
    if (message.payload.size() != DATA_BLOCK_SIZE) {
        why = "it has " + std::to_string(message.payload.size()) + " bytes: a block has 512";
        return false;
    }
    out.bytes = message.payload;
    return true;
}
