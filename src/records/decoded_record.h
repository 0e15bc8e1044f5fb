// SPDX-License-Identifier: GPL-3.0-or-later
// The decoded record: what the decode pass makes of the routed blocks, the
// one source of decoded values. The display windows render it into their
// controls; zanvik-decode, the publisher and every other reader take their
// values from it, never from a control's text.
//
// A record describes the block routed last (its type and check texts as the
// control panel shows them, and, for a text block, its eight lines) and the
// housekeeping block decoded last: one field per row of the field table
// (records/record_fields.h), in slot order. Each field has
//   raw()    the block bytes its value comes from, in the order the
//            calibration takes them (the signed sun sensors SS 1 then SS 2,
//            a word low byte first, a text's bytes);
//   value()  the engineering value (for a count, the count) at the
//            precision the window shows it from; NaN for a discrete state
//            or a text (field_kind in the table says which);
//   text()   the text exactly as its window shows it (Windows-1252 bytes).
// A field that a block does not set keeps what it had: the transmit power of
// the transponder that is off ("B Tx" or "L Tx") and a mode byte the Mode
// field has no text for. Before the first block the fields are what the
// windows show when they open at start-up: their templates' texts, then the
// decode of an all-zero block.
//
// Reading: record.field(field_slot(record_window::power, POWER_B_TX_POWER)),
// or every field in table order with for_each_field (record_fields[slot]
// names the field: its section's key and caption, its id and name).
//
// Each decode pass marks the fields it wrote (written()) and those whose
// text it changed (changed()): the windows write only those into their
// controls. A record is written by the decode pass alone and is not thread-safe.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <span>
#include <string_view>

#include "common/block_types.h"
#include "records/raw_texts.h"
#include "records/record_fields.h"

inline constexpr std::size_t FIELD_TEXT_CAPACITY = 40;
inline constexpr std::size_t FIELD_RAW_CAPACITY = 32;  // the longest text field is 29 bytes
inline constexpr int RECORD_LINE_COUNT = 8;
inline constexpr int RECORD_LINE_LENGTH = 64;
inline constexpr std::size_t RECORD_BLOCK_SIZE = 512;

class decoded_field {
public:
    std::string_view text() const { return {text_.data(), text_length_}; }
    double value() const { return value_; }
    std::span<const std::uint8_t> raw() const { return {raw_.data(), raw_length_}; }
    bool written() const { return written_; }
    bool changed() const { return changed_; }

    // The decode pass: at its start, then once for each field it writes.
    void begin_pass() { written_ = changed_ = false; }
    // True when the field was last made from exactly these raw bytes: a
    // field is a function of its raw bytes, so its text stands as it is.
    bool made_from(std::initializer_list<std::uint8_t> raw) const {
        if (raw.size() != raw_length_ || raw_length_ == 0) {
            return false;
        }
        const std::uint8_t* own = raw_.data();
        for (const std::uint8_t byte : raw) {
            if (*own++ != byte) {
                return false;
            }
        }
        return true;
    }
    // Written again with the text it has.
    void keep(double value) {
        written_ = true;
        value_ = value;
    }
    void set(std::string_view text, double value, std::span<const std::uint8_t> raw) {
        // Byte loops: the texts and raw bytes are a few bytes long, shorter
        // than a call of memcmp or memcpy costs.
        const std::size_t length = std::min(text.size(), FIELD_TEXT_CAPACITY);
        bool same = length == text_length_;
        for (std::size_t i = 0; same && i < length; ++i) {
            same = text_[i] == text[i];
        }
        if (!same) {
            for (std::size_t i = 0; i < length; ++i) {
                text_[i] = text[i];
            }
            for (std::size_t i = length; i < SHORT_TEXT_CAPACITY; ++i) {
                text_[i] = '\0';  // as a short_text is, for set_short's compare
            }
            text_length_ = static_cast<std::uint8_t>(length);
            changed_ = true;
        }
        written_ = true;
        value_ = value;
        raw_length_ = static_cast<std::uint8_t>(std::min(raw.size(), raw_.size()));
        for (std::size_t i = 0; i < raw_length_; ++i) {
            raw_[i] = raw[i];
        }
    }

    // set() of a known short text and the raw bytes it was made from. The
    // text is compared and copied as one word: the bytes after a short text
    // are zero, in the field (set keeps them so) as in the short_text.
    void set_short(const short_text& t, double value, std::initializer_list<std::uint8_t> raw) {
        std::uint64_t own, given;
        std::memcpy(&own, text_.data(), sizeof own);
        std::memcpy(&given, t.text, sizeof given);
        changed_ = own != given || text_length_ != t.length;
        std::memcpy(text_.data(), &given, sizeof given);
        text_length_ = t.length;
        written_ = true;
        value_ = value;
        raw_length_ = static_cast<std::uint8_t>(raw.size());
        std::uint8_t* to = raw_.data();
        for (const std::uint8_t byte : raw) {
            *to++ = byte;
        }
    }

private:
    static_assert(SHORT_TEXT_CAPACITY == sizeof(std::uint64_t));
    static_assert(MAX_KEYED_RAW <= FIELD_RAW_CAPACITY);
    double value_ = std::numeric_limits<double>::quiet_NaN();
    std::uint8_t text_length_ = 0;
    std::uint8_t raw_length_ = 0;
    bool written_ = false;
    bool changed_ = false;
    std::array<char, FIELD_TEXT_CAPACITY> text_{};
    std::array<std::uint8_t, FIELD_RAW_CAPACITY> raw_{};
};

struct decoded_record {
    // The block routed last.
    std::string_view type() const { return {type_text.data(), type_length}; }
    std::string_view crc() const { return crc_text; }
    // True when the block routed last is a housekeeping (Q) block: the
    // fields are its own. Otherwise they are the last such block's.
    bool housekeeping() const { return routed[0] == HOUSEKEEPING_TYPE; }
    // Line 0-7 of the block routed last: bytes 64 i to 64 i + 63 up to the
    // first zero byte, as the message window shows them.
    std::string_view line(int i) const {
        const char* from = reinterpret_cast<const char*>(routed.data()) + RECORD_LINE_LENGTH * i;
        const void* end = std::memchr(from, 0, RECORD_LINE_LENGTH);
        return {from, end != nullptr
                          ? static_cast<std::size_t>(static_cast<const char*>(end) - from)
                          : static_cast<std::size_t>(RECORD_LINE_LENGTH)};
    }
    const decoded_field& field(std::size_t slot) const { return fields[slot]; }

    // Written by the router and the message window (the block), by whoever
    // sets the panel's "Block" text (type) and by the router (crc, a literal).
    void set_type(std::string_view text);
    void set_routed(const std::uint8_t* block);

    std::array<decoded_field, RECORD_FIELD_COUNT> fields;
    std::array<std::uint8_t, RECORD_BLOCK_SIZE> routed{};  // flag cleared
    std::array<char, 8> type_text{};
    std::uint8_t type_length = 0;
    const char* crc_text = "";
    bool primed = false;  // the fields hold their start-up texts (prime_record)
    raw_texts texts;      // written by the decode pass, for its own use
    // The slots of the fields whose text the last decode pass changed, in
    // the order it wrote them: a renderer visits these, not every field.
    std::array<std::uint8_t, RECORD_FIELD_COUNT> changed_slots{};
    std::size_t changed_count = 0;
    // The decode pass, after writing field `slot`.
    void note_written(std::size_t slot) {
        changed_slots[std::min(changed_count, RECORD_FIELD_COUNT - 1)] =
            static_cast<std::uint8_t>(slot);
        // No branch on whether the text changed: a noisy number changes at random.
        changed_count =
            std::min(changed_count + (fields[slot].changed() ? 1u : 0u), RECORD_FIELD_COUNT);
    }
};
static_assert(RECORD_FIELD_COUNT <= 256, "a slot is noted in a byte");

// Every field in table order: fn(const field_descriptor&, const decoded_field&).
template <typename Fn>
void for_each_field(const decoded_record& record, Fn&& fn) {
    for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
        fn(record_fields[slot], record.fields[slot]);
    }
}

// Sets every field to its control's text in the window's template (the
// first step of priming a record; the decode pass does the rest).
void set_template_texts(decoded_record& record);
