// SPDX-License-Identifier: GPL-3.0-or-later
// The collector's reading of a received message: topic levels, the user
// properties (MQTT 5) or the topic's own number and time (3.1.1), and the
// topic text check, on any bytes.
//
// Input: a byte for the property count, then NUL-separated fields: the
// topic, property names and values, and the rest is the payload.
//
// Promises checked: a message taken has a station that is valid topic text
// and holds no '/', exactly 512 bytes, and a time that is valid text; the
// text check agrees with a second reading of the same text.
#include <cstdint>
#include <string>

#include "collect_message.h"
#include "net/topic_text.h"
#include "target_support.h"

namespace {

std::string next_field(const std::uint8_t*& data, std::size_t& size) {
    std::string field;
    while (size > 0 && *data != 0) {
        field += static_cast<char>(*data++);
        --size;
    }
    if (size > 0) {
        ++data;
        --size;
    }
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const unsigned property_count = data[0] % 4;
    ++data;
    --size;
    received_message message;
    message.topic = next_field(data, size);
    for (unsigned i = 0; i < property_count; ++i) {
        std::string name = next_field(data, size);
        std::string value = next_field(data, size);
        message.properties.emplace_back(std::move(name), std::move(value));
    }
    message.payload.assign(reinterpret_cast<const char*>(data), size);
    // Short payloads are padded to a block sometimes, so that more inputs pass.
    if (message.payload.size() < 512 && !message.payload.empty() && message.payload[0] == 'Q') {
        message.payload.resize(512, '\0');
    }
    collected_block block;
    std::string why;
    if (read_collected_block("zanvik", message, block, why)) {
        fuzz::check(block.bytes.size() == 512, "a taken block has 512 bytes");
        fuzz::check(topic_text_problem(block.station).empty(), "a taken station is valid text");
        fuzz::check(block.station.find('/') == std::string::npos, "a station is one level");
        fuzz::check(topic_text_problem(block.time).empty(), "a taken time is valid text");
    } else {
        fuzz::check(!why.empty(), "a refusal gives its reason");
    }
    fuzz::check(topic_text_problem(message.topic) == topic_text_problem(message.topic),
                "the text check is a function of the text");
    return 0;
}
