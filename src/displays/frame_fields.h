// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a housekeeping block and writing the fields of a decoded record.
//
// Every frame byte is read through the frame base, so the four windows'
// fields come from the main or the events frame together; only the text
// lines and the "Event Block" count sit at fixed block offsets. Numbers are
// formatted with common/number_text.h (std::to_chars giving printf's bytes)
// into a buffer of the writer's own and set in the record with their value
// and the raw bytes they come from.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "common/number_text.h"
#include "records/decoded_record.h"

// "%W.Pf".
struct fixed_format {
    int width;
    int precision;
};
inline constexpr fixed_format F4_1 = {4, 1};  // "%4.1f"
inline constexpr fixed_format F5_1 = {5, 1};  // "%5.1f"
inline constexpr fixed_format F3_1 = {3, 1};  // "%3.1f"
inline constexpr fixed_format F4_0 = {4, 0};  // "%4.0f", the currents

using raw_bytes = std::initializer_list<std::uint8_t>;

class frame_decoder {
public:
    frame_decoder(decoded_record& record, const std::uint8_t* block, std::uint16_t frame_base)
        : record_(record), block_(block), base_(frame_base) {}

    // Frame byte n (0-127), unsigned.
    std::uint8_t byte(int n) const { return block_[base_ + n]; }
    // Frame byte n as a two's-complement byte (-128 to 127).
    int signed_byte(int n) const { return static_cast<std::int8_t>(byte(n)); }
    // Frame bytes n (low) and n + 1 (high) as a signed 16-bit word.
    int word(int n) const { return static_cast<std::int16_t>(byte(n) | (byte(n + 1) << 8)); }
    // Block bytes offset (low) and offset + 1 (high) as a signed 16-bit word.
    int block_word(int offset) const {
        return static_cast<std::int16_t>(block_[offset] | (block_[offset + 1] << 8));
    }
    // True when any bit of mask is set in frame byte n.
    bool bit(int n, unsigned mask) const { return (byte(n) & mask) != 0; }
    const std::uint8_t* block() const { return block_; }

    // True (and the field kept, with this value) when the field was last
    // made from exactly these raw bytes: its text needs no formatting.
    bool keep(std::size_t slot, double value, raw_bytes raw) {
        decoded_field& field = record_.fields[slot];
        if (!field.made_from(raw)) {
            return false;
        }
        field.keep(value);
        record_.note_written(slot);
        return true;
    }

    // "%d" of a value taken as a signed 16-bit integer.
    void put_int(std::size_t slot, int value, raw_bytes raw) {
        const auto shown = static_cast<std::int16_t>(value);
        put_number(slot, shown, raw,
                   [shown](char* out) { return decimal_text(out, FIELD_TEXT_CAPACITY, shown); });
    }
    // "%02d": two digits with a leading zero (three when above 99).
    void put_two_digits(std::size_t slot, int value, raw_bytes raw) {
        put_number(slot, value, raw, [value](char* out) {
            return zero_padded_text(out, FIELD_TEXT_CAPACITY, 2, value);
        });
    }
    // A single-precision value in a fixed format.
    void put_float(std::size_t slot, fixed_format format, float value, raw_bytes raw) {
        const auto wide = static_cast<double>(value);
        put_number(slot, wide, raw, [format, wide](char* out) {
            return fixed_text(out, FIELD_TEXT_CAPACITY, format.width, format.precision, wide);
        });
    }
    // A discrete state's fixed text; value NaN.
    void put_discrete(std::size_t slot, std::string_view text, raw_bytes raw);
    // A number whose text is made by the caller (the date, the BCR in use).
    void put_number_text(std::size_t slot, std::string_view text, double value, raw_bytes raw);
    // Block bytes from offset up to the first zero byte, at most max_length
    // of them: the text and its raw bytes alike.
    void put_block_text(std::size_t slot, int offset, int max_length);

private:
    // A number whose text `format(out)` writes at out (FIELD_TEXT_CAPACITY
    // bytes of room), returning its length. It is formatted only when its
    // raw bytes take a value whose text the record does not keep
    // (records/raw_texts.h).
    template <typename Format>
    void put_number(std::size_t slot, double value, raw_bytes raw, Format format) {
        if (raw.size() <= MAX_KEYED_RAW) {
            const std::uint32_t key = raw_key(raw);
            const short_text& known = record_.texts.at(slot, key);
            if (known.made_from(key)) {
                record_.fields[slot].set_short(known, value, raw);
                record_.note_written(slot);
                return;
            }
        }
        put_formatted(slot, value, raw, format);
    }
    // Out of line, so that the common case above stays small where it is inlined.
    template <typename Format>
    [[gnu::noinline]] void put_formatted(std::size_t slot, double value, raw_bytes raw,
                                         Format format) {
        if (keep(slot, value, raw)) {
            return;
        }
        const std::size_t length = format(text_);
        if (raw.size() <= MAX_KEYED_RAW && length <= SHORT_TEXT_CAPACITY) {
            const std::uint32_t key = raw_key(raw);
            short_text& known = record_.texts.at(slot, key);
            raw_texts::learn(known, key, text_, length);
            record_.fields[slot].set_short(known, value, raw);
            record_.note_written(slot);
            return;
        }
        put(slot, {text_, length}, value, raw);
    }
    void put(std::size_t slot, std::string_view text, double value, raw_bytes raw) {
        record_.fields[slot].set(text, value, {raw.begin(), raw.size()});
        record_.note_written(slot);
    }

    decoded_record& record_;
    const std::uint8_t* block_;
    std::uint16_t base_;
    char text_[FIELD_TEXT_CAPACITY] = {};
};

// The slot of a field of each window, for the decoders' tables.
consteval std::size_t status_slot(int id) {
    return field_slot(record_window::status, id);
}
consteval std::size_t navigation_slot(int id) {
    return field_slot(record_window::navigation, id);
}
consteval std::size_t power_slot(int id) {
    return field_slot(record_window::power, id);
}
consteval std::size_t temperature_slot(int id) {
    return field_slot(record_window::temperature, id);
}
