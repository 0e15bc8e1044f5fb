// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/field_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

std::size_t slot_count(const std::vector<int>& slots) {
    const auto highest = std::max_element(slots.begin(), slots.end());
    return highest == slots.end() ? 0 : static_cast<std::size_t>(*highest) + 1;
}

// The blobs are little-endian; so is every machine this is built for.
static_assert(std::endian::native == std::endian::little);

}  // namespace

std::vector<std::uint8_t> encode_field_values(const std::vector<archived_field>& fields,
                                              const std::vector<int>& slots) {
    const std::size_t count = slot_count(slots);
    std::vector<float> values(count, NAN);
    for (std::size_t i = 0; i < fields.size() && i < slots.size(); ++i) {
        values[static_cast<std::size_t>(slots[i])] = static_cast<float>(fields[i].value);
    }
    std::vector<std::uint8_t> blob((count + 7) / 8, 0);
    for (std::size_t slot = 0; slot < count; ++slot) {
        if (std::isnan(values[slot])) {
            continue;
        }
        blob[slot / 8] = static_cast<std::uint8_t>(blob[slot / 8] | (1u << (slot % 8)));
        std::uint8_t bytes[sizeof(float)];
        std::memcpy(bytes, &values[slot], sizeof bytes);
        blob.insert(blob.end(), bytes, bytes + sizeof bytes);
    }
    return blob;
}

std::vector<std::uint8_t> encode_field_raw(const std::vector<archived_field>& fields,
                                           const std::vector<int>& slots) {
    const bool any = std::any_of(fields.begin(), fields.end(),
                                 [](const archived_field& f) { return !f.raw.empty(); });
    if (!any) {
        return {};
    }
    std::vector<const archived_field*> by_slot(slot_count(slots), nullptr);
    for (std::size_t i = 0; i < fields.size() && i < slots.size(); ++i) {
        by_slot[static_cast<std::size_t>(slots[i])] = &fields[i];
    }
    std::vector<std::uint8_t> blob;
    for (const archived_field* field : by_slot) {
        const std::size_t length =
            field == nullptr ? 0 : std::min<std::size_t>(field->raw.size(), 255);
        blob.push_back(static_cast<std::uint8_t>(length));
        if (length != 0) {
            blob.insert(blob.end(), field->raw.begin(),
                        field->raw.begin() + static_cast<long>(length));
        }
    }
    return blob;
}

std::vector<float> decode_field_values(const std::vector<std::uint8_t>& blob,
                                       std::size_t slot_count) {
    std::vector<float> values(slot_count, NAN);
    const std::size_t map_size = (slot_count + 7) / 8;
    std::size_t at = map_size;
    for (std::size_t slot = 0; slot < slot_count && slot / 8 < blob.size(); ++slot) {
        if ((blob[slot / 8] & (1u << (slot % 8))) == 0) {
            continue;
        }
        if (at + sizeof(float) > blob.size()) {
            break;  // a damaged blob: the rest reads as no value
        }
        std::memcpy(&values[slot], blob.data() + at, sizeof(float));
        at += sizeof(float);
    }
    return values;
}
