// SPDX-License-Identifier: GPL-3.0-or-later
// How a housekeeping block's fields are kept: the engineering values as one
// blob, a bit per field slot (the field table's id in the database) saying
// whether the field has a number, then the little-endian single-precision
// floats of those that do, in slot order; and
// the raw bytes as offsets into the stored block: a layout, shared by the
// many blocks whose bytes lie alike, of a length byte per slot and a
// little-endian 16-bit offset per byte (RAW_LITERAL for a byte the block
// does not hold there, such as a field kept from an earlier block), with
// the row keeping only those literal bytes, in slot order.
// Rows stored before layouts keep one blob of a length byte and the bytes
// per slot (empty when the record gave no raw bytes).
#pragma once

#include <cstdint>
#include <vector>

#include "archive/archived_block.h"

inline constexpr std::uint16_t RAW_LITERAL = 0xFFFF;

// Reused from block to block, so that storing allocates nothing per block.
struct raw_layout_work {
    std::vector<const archived_field*> by_slot;
    std::vector<std::uint8_t> layout, literal;
};

// slots[i] is the database slot of field i of the program's field table.
std::vector<std::uint8_t> encode_field_values(const std::vector<archived_field>& fields,
                                              const std::vector<int>& slots);
// The same into `blob`, with work's buffers.
void encode_field_values(const std::vector<archived_field>& fields, const std::vector<int>& slots,
                         raw_layout_work& work, std::vector<std::uint8_t>& blob);
std::vector<std::uint8_t> encode_field_raw(const std::vector<archived_field>& fields,
                                           const std::vector<int>& slots);

// True when `layout` places the raw bytes of `fields` in `block`; the bytes
// it does not place are then in work.literal.
bool layout_fits(const std::vector<std::uint8_t>& layout, const std::vector<archived_field>& fields,
                 const std::vector<int>& slots, const std::uint8_t* block, raw_layout_work& work);
// The fields by slot into work.by_slot, gathered once for a block's
// values (encode_gathered_values) and the layouts tried on it
// (layout_fits_gathered).
void gather_field_slots(const std::vector<archived_field>& fields, const std::vector<int>& slots,
                        raw_layout_work& work);
bool layout_fits_gathered(const std::vector<std::uint8_t>& layout, const std::uint8_t* block,
                          raw_layout_work& work);
void encode_gathered_values(const raw_layout_work& work, std::vector<std::uint8_t>& blob);
// How many slots `layout` does not place (as layout_fits would find).
std::size_t layout_misses(const std::vector<std::uint8_t>& layout,
                          const std::vector<archived_field>& fields, const std::vector<int>& slots,
                          const std::uint8_t* block, raw_layout_work& work);
// A layout for the fields (into work.layout, the literal bytes into
// work.literal): each slot where `hint` places it still, else at the first
// run of the block's bytes that holds its bytes, else byte by byte.
void make_raw_layout(const std::vector<std::uint8_t>* hint,
                     const std::vector<archived_field>& fields, const std::vector<int>& slots,
                     const std::uint8_t* block, raw_layout_work& work);
// The raw bytes of every slot below slot_count, from a row's `raw` and
// its layout (none: the older copies).
std::vector<std::vector<std::uint8_t>> decode_field_raw(const std::vector<std::uint8_t>& raw,
                                                        const std::vector<std::uint8_t>* layout,
                                                        const std::uint8_t* block,
                                                        std::size_t slot_count);
// The value of every slot below slot_count, NaN where the blob has none.
std::vector<float> decode_field_values(const std::vector<std::uint8_t>& blob,
                                       std::size_t slot_count);
