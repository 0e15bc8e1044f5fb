// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/topic_text.h"

#include <cstdio>

namespace {

// The length of the UTF-8 sequence at `at`, or 0 when it is invalid
// (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t sequence_length(std::string_view text, std::size_t at) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and miss
    // every range below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 80 would be an overlong form, and ED A0 80 would encode the surrogate U+D800.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 90 80 80 is U+10000, the first code point needing four bytes; F4 8F BF BF is
        // U+10FFFF, the last one allowed.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test comes first, so a sequence cut off by the end of the text is rejected before
    // its second byte is read.
    if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

}  // namespace

// Reports only the first problem, with byte positions counted from 1; empty text passes.
std::string topic_text_problem(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        char reason[64];
        if (lead < 0x20 || lead == 0x7F) {
            std::snprintf(reason, sizeof reason, "a control character (0x%02X) at byte %zu", lead,
                          at + 1);
            return reason;
        }
        const std::size_t length = sequence_length(text, at);
        if (length == 0) {
            std::snprintf(reason, sizeof reason, "invalid UTF-8 at byte %zu", at + 1);
            return reason;
        }
        // U+0080 to U+009F: the C1 control characters.
        if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
            // After a C2 lead the second byte equals the code point: C2 85 is U+0085.
            std::snprintf(reason, sizeof reason, "a control character (U+%04X) at byte %zu",
                          static_cast<unsigned char>(text[at + 1]), at + 1);
            return reason;
        }
        // At least 1 here, so the loop advances and stays on sequence starts.
        at += length;
    }
    return "";
}
