// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/wod_entry.h"

#include <cstdio>

#include "graph/wod_fields.h"

namespace {

// Builds a block's list text from two fixed fields, each copied into an array one byte longer than
// the field to hold the terminator.
constexpr std::size_t CHANNEL_FIELD_OFFSET = 59;
constexpr std::size_t CHANNEL_FIELD_LENGTH = 4;
constexpr std::size_t LABEL_OFFSET = 455;
constexpr std::size_t LABEL_LENGTH = 13;

}  // namespace

std::string wod_entry_text(const std::uint8_t* block) {
    char channel[CHANNEL_FIELD_LENGTH + 1];
    char label[LABEL_LENGTH + 1];
    copy_text_field(block, CHANNEL_FIELD_OFFSET, CHANNEL_FIELD_LENGTH, channel);
    copy_text_field(block, LABEL_OFFSET, LABEL_LENGTH, label);
    char entry[32];
    // At full length this is 6 + 4 + 2 + 13 + 1 = 26 characters, which fits entry with its
    // terminator.
    std::snprintf(entry, sizeof entry, "WOD Ch%s [%s]", channel, label);
    return entry;
}
