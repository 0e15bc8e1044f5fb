// SPDX-License-Identifier: GPL-3.0-or-later
// How a housekeeping block's fields are kept: the engineering values as one
// blob, a bit per field slot (the field table's id in the database) saying
// whether the field has a number, then the little-endian single-precision
// floats of those that do, in slot order; and
// the raw bytes as one blob of a length byte and the bytes per slot (empty
// when the record gave no raw bytes).
#pragma once

#include <cstdint>
#include <vector>

#include "archive/archived_block.h"

// slots[i] is the database slot of field i of the program's field table.
std::vector<std::uint8_t> encode_field_values(const std::vector<archived_field>& fields,
                                              const std::vector<int>& slots);
std::vector<std::uint8_t> encode_field_raw(const std::vector<archived_field>& fields,
                                           const std::vector<int>& slots);
// The value of every slot below slot_count, NaN where the blob has none.
std::vector<float> decode_field_values(const std::vector<std::uint8_t>& blob,
                                       std::size_t slot_count);
