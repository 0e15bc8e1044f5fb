// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/field_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// Packs a block's fields into the blobs a row keeps and unpacks them again. The encoders work in
// slot order: fields are first arranged in a pointer table, null where no field claims the slot,
// and then walked slot by slot. The layout functions walk a layout in step with that table to test
// it, count its misses or build a new one; testing and building also collect the bytes no offset
// covers in work.literal. The table points into the caller's fields, so these must stay alive and
// unmoved from gathering until the last call that uses them.
std::size_t slot_count(const std::vector<int>& slots) {
    const auto highest = std::max_element(slots.begin(), slots.end());
    // One past the highest slot, so that holes are covered too: slots 4, 0 and 9 give 10, and no
    // slots give 0.
    return highest == slots.end() ? 0 : static_cast<std::size_t>(*highest) + 1;
}

// The blobs are little-endian; so is every machine this is built for.
static_assert(std::endian::native == std::endian::little);

void fill_by_slot(const std::vector<archived_field>& fields, const std::vector<int>& slots,
                  raw_layout_work& work) {
    // Wipes the pointers of the block before, which would otherwise show through in slots this
    // block has no field for.
    work.by_slot.assign(slot_count(slots), nullptr);
    // Stops at the shorter of the two lists. If two fields name the same slot, the later one wins.
    for (std::size_t i = 0; i < fields.size() && i < slots.size(); ++i) {
        work.by_slot[static_cast<std::size_t>(slots[i])] = &fields[i];
    }
}

}  // namespace

std::vector<std::uint8_t> encode_field_values(const std::vector<archived_field>& fields,
                                              const std::vector<int>& slots) {
    std::vector<std::uint8_t> blob;
    raw_layout_work work;
    encode_field_values(fields, slots, work, blob);
    return blob;
}

void encode_field_values(const std::vector<archived_field>& fields, const std::vector<int>& slots,
                         raw_layout_work& work, std::vector<std::uint8_t>& blob) {
    fill_by_slot(fields, slots, work);
    encode_gathered_values(work, blob);
}

// Needs work.by_slot filled. With 10 slots the map takes (10 + 7) / 8 = 2 bytes and the blob
// starts at 42; if only slots 0 and 9 have numbers, the map reads 0x01 0x02 and the blob is cut to
// 2 + 2 * 4 = 10 bytes.
void encode_gathered_values(const raw_layout_work& work, std::vector<std::uint8_t>& blob) {
    const std::size_t count = work.by_slot.size();
    const std::size_t map_size = (count + 7) / 8;
    // Sized for every value, cut to those there are.
    blob.assign(map_size + count * sizeof(float), 0);
    std::uint8_t* const map = blob.data();
    std::uint8_t* at = map + map_size;
    for (std::size_t slot = 0; slot < count; ++slot) {
        const archived_field* field = work.by_slot[slot];
        // A slot without a field and a field whose value is NaN are stored alike, as a clear bit
        // and no float.
        const float value = field == nullptr ? NAN : static_cast<float>(field->value);
        if (std::isnan(value)) {
            continue;
        }
        map[slot / 8] = static_cast<std::uint8_t>(map[slot / 8] | (1u << (slot % 8)));
        // Copied as bytes because the floats follow a map of arbitrary length and may lie
        // unaligned.
        std::memcpy(at, &value, sizeof value);
        at += sizeof value;
    }
    blob.resize(static_cast<std::size_t>(at - map));
}

std::vector<std::uint8_t> encode_field_raw(const std::vector<archived_field>& fields,
                                           const std::vector<int>& slots) {
    // Without this test a block with no raw bytes would still cost one zero length byte per slot.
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
        // The length has to fit one byte, so a longer field keeps its first 255 bytes.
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

namespace {

// Layouts take their lengths from here, with the same cut at 255 as their length byte, so stored
// and computed counts can be compared directly.
std::size_t raw_length(const archived_field* field) {
    return field == nullptr ? 0 : std::min<std::size_t>(field->raw.size(), 255);
}

std::uint16_t offset_at(const std::uint8_t* at) {
    // Low byte first: 0x34 0x01 reads as 0x0134, that is 308.
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

void push_offset(std::vector<std::uint8_t>& layout, std::size_t offset) {
    layout.push_back(static_cast<std::uint8_t>(offset & 0xFF));
    layout.push_back(static_cast<std::uint8_t>(offset >> 8));
}

// True when every byte lies where `offsets` (count of them) places it.
bool placed_at(const std::uint8_t* offsets, const std::uint8_t* raw, std::size_t count,
               const std::uint8_t* block) {
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint16_t offset = offset_at(offsets + 2 * k);
        // The range is tested first, so an offset past the block is refused without being read.
        if (offset >= DATA_BLOCK_SIZE || block[offset] != raw[k]) {
            return false;
        }
    }
    return true;
}

// The first run of the block's bytes equal to raw[0, count), or none.
std::optional<std::size_t> find_run(const std::uint8_t* raw, std::size_t count,
                                    const std::uint8_t* block) {
    // The sum keeps the comparison inside the block, and a count larger than the block ends the
    // loop at once, where a subtraction would wrap round.
    for (std::size_t at = 0; at + count <= DATA_BLOCK_SIZE; ++at) {
        if (std::memcmp(block + at, raw, count) == 0) {
            return at;
        }
    }
    return std::nullopt;
}

void place_searched(const std::uint8_t* raw, std::size_t count, const std::uint8_t* block,
                    raw_layout_work& work) {
    // A whole run is preferred to single bytes, as it keeps a field's offsets consecutive. Either
    // way two layout bytes are added per raw byte.
    if (const std::optional<std::size_t> run = find_run(raw, count, block)) {
        for (std::size_t k = 0; k < count; ++k) {
            push_offset(work.layout, *run + k);
        }
        return;
    }
    for (std::size_t k = 0; k < count; ++k) {
        // Takes the first match, so equal bytes of one field share an offset.
        const void* found = std::memchr(block, raw[k], DATA_BLOCK_SIZE);
        if (found == nullptr) {
            // Marker and byte are added together, in the order in which decode_field_raw later
            // takes the literals back.
            push_offset(work.layout, RAW_LITERAL);
            work.literal.push_back(raw[k]);
            continue;
        }
        push_offset(work.layout,
                    static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - block));
    }
}

// Each byte where the hint places it when it lies there still, else at the
// first place that holds it: the places found for the bytes of a field
// taken from several parts of the block stay put. False, and nothing
// placed, when no byte lies where the hint says.
bool place_hinted(const std::uint8_t* hinted, const std::uint8_t* raw, std::size_t count,
                  const std::uint8_t* block, raw_layout_work& work) {
    bool any = false;
    for (std::size_t k = 0; k < count && !any; ++k) {
        any = placed_at(hinted + 2 * k, raw + k, 1, block);
    }
    // Nothing has been added to the layout yet, so the caller can still search for the field as a
    // whole.
    if (!any) {
        return false;
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (placed_at(hinted + 2 * k, raw + k, 1, block)) {
            // With hinted offsets 10, 11 and 40 of which only 40 no longer matches, 10 and 11 are
            // copied as they are and just the third byte is searched for.
            work.layout.insert(work.layout.end(), hinted + 2 * k, hinted + 2 * k + 2);
            continue;
        }
        place_searched(raw + k, 1, block, work);
    }
    return true;
}

}  // namespace

bool layout_fits(const std::vector<std::uint8_t>& layout, const std::vector<archived_field>& fields,
                 const std::vector<int>& slots, const std::uint8_t* block, raw_layout_work& work) {
    fill_by_slot(fields, slots, work);
    return layout_fits_gathered(layout, block, work);
}

void gather_field_slots(const std::vector<archived_field>& fields, const std::vector<int>& slots,
                        raw_layout_work& work) {
    fill_by_slot(fields, slots, work);
}

bool layout_fits_gathered(const std::vector<std::uint8_t>& layout, const std::uint8_t* block,
                          raw_layout_work& work) {
    // Starts afresh for each layout tried. After a false return the list may be partly filled, so
    // it counts only after true.
    work.literal.clear();
    std::size_t at = 0;
    for (const archived_field* field : work.by_slot) {
        const std::size_t count = raw_length(field);
        // Checks in order that a length byte is there, that it agrees with the field, and that all
        // its offsets are present; 3 raw bytes take 1 + 2 * 3 = 7 layout bytes.
        if (at >= layout.size() || layout[at] != count || at + 1 + 2 * count > layout.size()) {
            return false;
        }
        const std::uint8_t* offsets = layout.data() + at + 1;
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint16_t offset = offset_at(offsets + 2 * k);
            // A literal place accepts whatever byte the field has, which lets blocks that differ
            // only there share a layout.
            if (offset == RAW_LITERAL) {
                work.literal.push_back(field->raw[k]);
            } else if (offset >= DATA_BLOCK_SIZE || block[offset] != field->raw[k]) {
                return false;
            }
        }
        at += 1 + 2 * count;
    }
    // Left-over bytes mean the layout was made for more slots than the table has.
    return at == layout.size();
}

std::size_t layout_misses(const std::vector<std::uint8_t>& layout,
                          const std::vector<archived_field>& fields, const std::vector<int>& slots,
                          const std::uint8_t* block, raw_layout_work& work) {
    fill_by_slot(fields, slots, work);
    std::size_t misses = 0;
    std::size_t at = 0;
    for (const archived_field* field : work.by_slot) {
        const std::size_t count = raw_length(field);
        if (at >= layout.size() || at + 1 + 2 * layout[at] > layout.size()) {
            // A layout that breaks off scores at least the full slot count, so no intact layout
            // ranks behind it.
            return misses + work.by_slot.size();
        }
        const std::size_t placed = layout[at];
        // A different length is one miss, however many bytes are involved.
        bool fits = placed == count;
        for (std::size_t k = 0; fits && k < count; ++k) {
            const std::uint16_t offset = offset_at(layout.data() + at + 1 + 2 * k);
            fits = offset == RAW_LITERAL ||
                   (offset < DATA_BLOCK_SIZE && block[offset] == field->raw[k]);
        }
        misses += fits ? 0 : 1;
        // Steps by the layout's own length, not the field's, so one slot of another length does
        // not misalign the slots after it.
        at += 1 + 2 * placed;
    }
    return misses;
}

void make_raw_layout(const std::vector<std::uint8_t>* hint,
                     const std::vector<archived_field>& fields, const std::vector<int>& slots,
                     const std::uint8_t* block, raw_layout_work& work) {
    fill_by_slot(fields, slots, work);
    work.layout.clear();
    work.literal.clear();
    std::size_t hint_at = 0;
    for (const archived_field* field : work.by_slot) {
        const std::size_t count = raw_length(field);
        const std::uint8_t* hinted = nullptr;
        // A hint that is absent, or shorter than the table, leaves the remaining slots to the
        // search.
        if (hint != nullptr && hint_at < hint->size()) {
            const std::size_t hinted_count = (*hint)[hint_at];
            if (hinted_count == count && hint_at + 1 + 2 * count <= hint->size()) {
                hinted = hint->data() + hint_at + 1;
            }
            // Moves on by the hint's own count even when it was not usable, to stay in step with
            // the slots.
            hint_at += 1 + 2 * hinted_count;
        }
        // Written for empty slots too, since a slot is known only by its position in the layout.
        work.layout.push_back(static_cast<std::uint8_t>(count));
        if (count == 0) {
            continue;
        }
        // The hint goes first so that the new layout stays close to the old one; place_hinted adds
        // nothing when it fails, so the search can follow directly.
        if (hinted == nullptr || !place_hinted(hinted, field->raw.data(), count, block, work)) {
            place_searched(field->raw.data(), count, block, work);
        }
    }
}

std::vector<std::vector<std::uint8_t>> decode_field_raw(const std::vector<std::uint8_t>& raw,
                                                        const std::vector<std::uint8_t>* layout,
                                                        const std::uint8_t* block,
                                                        std::size_t slot_count) {
    std::vector<std::vector<std::uint8_t>> fields(slot_count);
    std::size_t at = 0;
    // One counter for all slots: the literals of a row lie in a single list without slot marks.
    std::size_t literal = 0;
    for (std::vector<std::uint8_t>& field : fields) {
        // A damaged row reads as no bytes from where it breaks.
        if (layout == nullptr) {
            if (at >= raw.size() || at + 1 + raw[at] > raw.size()) {
                break;
            }
            field.assign(raw.begin() + static_cast<long>(at + 1),
                         raw.begin() + static_cast<long>(at + 1 + raw[at]));
            at += 1 + raw[at];
            continue;
        }
        if (at >= layout->size() || at + 1 + 2 * (*layout)[at] > layout->size()) {
            break;
        }
        const std::size_t count = (*layout)[at];
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint16_t offset = offset_at(layout->data() + at + 1 + 2 * k);
            if (offset == RAW_LITERAL) {
                // When the row has fewer literals than the layout calls for, the byte reads as 0
                // and the field keeps its length.
                field.push_back(literal < raw.size() ? raw[literal++] : 0);
            } else {
                field.push_back(offset < DATA_BLOCK_SIZE ? block[offset] : 0);
            }
        }
        at += 1 + 2 * count;
    }
    return fields;
}

std::vector<float> decode_field_values(const std::vector<std::uint8_t>& blob,
                                       std::size_t slot_count) {
    std::vector<float> values(slot_count, NAN);
    // slot_count must give the map size the blob was written with: 8 slots make one map byte and 9
    // make two, which would move every float by a byte.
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
        // Advances for set bits alone: in the 10-byte blob with slots 0 and 9 set, slot 9 is read
        // from bytes 6 to 9.
        at += sizeof(float);
    }
    return values;
}
