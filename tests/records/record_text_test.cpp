// SPDX-License-Identifier: GPL-3.0-or-later
// JSON strings of short texts, written a word at a time when they are plain
// ASCII: the same bytes as the byte-by-byte writer for every byte at every
// place of every length, the ones it must escape or convert included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/record_text.h"

namespace {

std::string json_of(const char* text, std::size_t length, bool short_writer) {
    std::string out(json_string_bound(length) + JSON_SHORT_TEXT, '\0');
    char* end = short_writer ? put_json_short_string(out.data(), text, length)
                             : put_json_string(out.data(), {text, length});
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

TEST(json_short_string, writes_what_the_byte_writer_writes) {
    // What follows a text in its buffer must not show: here bytes to escape.
    const char after[] = "\"\\\x01\x80";
    for (std::size_t length = 0; length <= JSON_SHORT_TEXT; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                char text[16];
                std::memset(text, after[(at + length) % 4], sizeof text);
                std::memset(text, '7', length);
                text[at] = static_cast<char>(byte);
                ASSERT_EQ(json_of(text, length, true), json_of(text, length, false))
                    << "length " << length << ", byte " << byte << " at " << at;
            }
        }
        char plain[16];
        std::memset(plain, after[length % 4], sizeof plain);
        std::memcpy(plain, "-70.2 OK", length);
        ASSERT_EQ(json_of(plain, length, true), json_of(plain, length, false));
    }
}

TEST(json_short_string, a_longer_text_is_written_whole) {
    const char text[] = "Horizon-out, \"Eng\"";
    const std::size_t length = sizeof text - 1;
    EXPECT_EQ(json_of(text, length, true), json_of(text, length, false));
    EXPECT_EQ(json_of(text, length, true), "\"Horizon-out, \\\"Eng\\\"\"");
}

}  // namespace
