// SPDX-License-Identifier: GPL-3.0-or-later
// The texts a field has been given, by the raw bytes they come from.
//
// A field is a function of its raw bytes (decoded_field::made_from relies on
// it too), and most of a housekeeping block's numbers (temperatures,
// currents, voltages, powers, counts) come from one to four bytes that
// wander among a few values from block to block. Each field keeps the texts
// it was last given for RAW_TEXT_WAYS values of its bytes, so that the
// decode pass formats a number only when its bytes take a value not met
// lately: a field of one byte keeps all 256 of its texts, one of more bytes
// the latest text of each of 256 classes of its values.
//
// A field's table is made when the field first asks for it; a text longer
// than SHORT_TEXT_CAPACITY bytes is not kept (the field is then formatted
// each time its bytes change). The tables are a cache: dropping them
// changes no text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "records/record_fields.h"

inline constexpr std::size_t SHORT_TEXT_CAPACITY = 8;
inline constexpr std::size_t RAW_TEXT_WAYS = 256;
inline constexpr std::size_t MAX_KEYED_RAW = 4;  // bytes a key holds

// A text of at most SHORT_TEXT_CAPACITY bytes, zero after its end, and the
// raw bytes it was made from.
struct short_text {
    static constexpr std::uint8_t UNKNOWN = 0xFF;
    std::uint32_t key = 0;
    std::uint8_t length = UNKNOWN;
    char text[SHORT_TEXT_CAPACITY] = {};

    bool made_from(std::uint32_t raw_key) const {
        return key == raw_key && length <= SHORT_TEXT_CAPACITY;
    }
};

// Up to MAX_KEYED_RAW raw bytes as one number.
inline std::uint32_t raw_key(std::initializer_list<std::uint8_t> raw) {
    std::uint32_t key = 0;
    unsigned shift = 0;
    for (const std::uint8_t byte : raw) {
        key |= static_cast<std::uint32_t>(byte) << shift;
        shift += 8;
    }
    return key;
}

class raw_texts {
public:
    // Where field `slot`'s text for the raw bytes of `key` is kept: it holds
    // that text when made_from(key).
    short_text& at(std::size_t slot, std::uint32_t key) {
        std::unique_ptr<slot_table>& table = tables_[slot];
        if (!table) [[unlikely]] {
            table = std::make_unique<slot_table>();
        }
        // One byte indexes its own entry; more are spread by a multiplicative hash.
        const std::uint32_t way = key < RAW_TEXT_WAYS ? key : (key * 0x9E3779B1u) >> 24;
        return (*table)[way];
    }
    // Keeps `length` bytes of text made from the bytes of `key`, when they fit.
    static void learn(short_text& t, std::uint32_t key, const char* text, std::size_t length) {
        if (length > SHORT_TEXT_CAPACITY) {
            t.length = short_text::UNKNOWN;
            return;
        }
        for (std::size_t i = 0; i < SHORT_TEXT_CAPACITY; ++i) {
            t.text[i] = i < length ? text[i] : '\0';
        }
        t.key = key;
        t.length = static_cast<std::uint8_t>(length);
    }

private:
    static_assert(RAW_TEXT_WAYS == 256, "the hash above gives a byte");
    using slot_table = std::array<short_text, RAW_TEXT_WAYS>;
    std::array<std::unique_ptr<slot_table>, RECORD_FIELD_COUNT> tables_;
};
