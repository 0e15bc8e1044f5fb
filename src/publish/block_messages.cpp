// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/block_messages.h"

#include <ctime>

#include "common/block.h"
#include "records/record_fields.h"
#include "records/record_text.h"

namespace {

// Appends two members with no braces and no comma before or after, so the caller supplies them:
// block_message puts these after the record's members, latest_messages at the start of a new
// object.
void append_stamp(std::string& out, const block_stamp& stamp) {
    out += "\"station\": ";
    append_json_utf8_string(out, stamp.station);
    out += ", \"time\": ";
    append_json_string(out, stamp.time);
}

}  // namespace

std::string utc_time_text(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto since = when.time_since_epoch();
    const std::time_t seconds = duration_cast<std::chrono::seconds>(since).count();
    // The part of a second that the whole seconds drop: 1767268800123 ms gives 1767268800 s and
    // 123, written as "2026-01-01T12:00:00.123Z".
    const auto millis = duration_cast<milliseconds>(since).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Starts on the terminator strftime left: 19 characters, then 5 for the fraction and "Z", fit
    // the 32 with room for the new terminator.
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

std::string station_topic(const std::string& prefix, const std::string& station,
                          const std::string& leaf) {
    return prefix + "/" + station + "/" + leaf;
}

publish_message raw_message(const std::string& prefix, const block_stamp& stamp,
                            const std::uint8_t* bytes) {
    publish_message message;
    message.topic = station_topic(prefix, stamp.station, "raw");
    // The length is given because a block is binary and may hold zero bytes; `bytes` must point to
    // at least DATA_BLOCK_SIZE of them.
    message.payload.assign(reinterpret_cast<const char*>(bytes), DATA_BLOCK_SIZE);
    message.properties = {
        {"station", stamp.station},
        {"time", stamp.time},
        {"block", std::to_string(stamp.number)},
    };
    // Block number and time go into the topic here, since an MQTT 3.1.1 message has no user
    // properties to carry them.
    message.fallback_topic = message.topic + "/" + std::to_string(stamp.number) + "/" + stamp.time;
    return message;
}

publish_message block_message(const std::string& prefix, const block_stamp& stamp,
                              const block_record& record) {
    publish_message message;
    message.topic = station_topic(prefix, stamp.station, "block");
    // The text must end exactly in the closing brace, with no newline after it, because the last
    // character is cut off next.
    append_json_record(message.payload, record);
    // The record's closing brace gives way to the stamp.
    message.payload.pop_back();
    message.payload += ", ";
    append_stamp(message.payload, stamp);
    message.payload += '}';
    return message;
}

std::vector<publish_message> latest_messages(const std::string& prefix, const block_stamp& stamp,
                                             const block_record& record) {
    std::vector<publish_message> messages;
    // With no message sent, the values retained from an earlier housekeeping block stay on the
    // broker.
    if (!record.housekeeping) {
        return messages;
    }
    for (const record_section& section : record_sections) {
        publish_message message;
        message.topic = station_topic(prefix, stamp.station, std::string("latest/") + section.key);
        // The broker keeps the last retained message of each topic, so every section needs its own
        // topic or it would replace another's.
        message.retain = true;
        message.payload = "{";
        append_stamp(message.payload, stamp);
        message.payload += ", \"block\": " + std::to_string(stamp.number) + ", \"fields\": ";
        append_json_window(message.payload, record, section.window);
        message.payload += '}';
        messages.push_back(std::move(message));
    }
    return messages;
}
