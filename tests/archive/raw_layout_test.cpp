// SPDX-License-Identifier: GPL-3.0-or-later
// A housekeeping field's raw bytes, kept as offsets into the stored block,
// read back exactly: bytes in a run, bytes apart, bytes the block does not
// hold (a field kept from an earlier block), none; blocks of two frames
// sharing few layouts; and a row stored before layouts, read as it was.
#include <cmath>

#include <gtest/gtest.h>

#include "archive/archive_series.h"
#include "archive/archive_store.h"
#include "archive/field_values.h"
#include "archive_support.h"

namespace {

using namespace archive_test;

constexpr std::int64_t START_MS = 1767225600000;  // 2026-01-01

// Where a field's raw bytes come from: offsets into the block (shifted by
// the frame's base), or bytes the block does not hold.
struct field_source {
    std::vector<int> offsets;
    std::vector<std::uint8_t> kept;
};

const std::vector<field_source>& sources() {
    static const std::vector<field_source> table = {
        {{100, 101}, {}},    // a word, low byte first
        {{40}, {}},          // one byte
        {{70, 20}, {}},      // two bytes apart, the later one first
        {{}, {0xEE, 0xEF}},  // kept from an earlier block
        {{}, {}},            // no raw bytes
        {{60, 61, 62}, {}},  // a text's bytes
    };
    return table;
}

// Block n of a pass: frame base 0 or 128 by turns, bytes varying with n,
// never 0xEE or 0xEF.
archived_block crafted(int n) {
    archived_block block;
    for (std::size_t i = 1; i < DATA_BLOCK_SIZE; ++i) {
        block.bytes[i] =
            static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(n) * 13) % 200);
    }
    block.bytes[0] = 'Q';
    block.station = "north";
    block.source_name = "crafted";
    block.source_block = static_cast<std::uint64_t>(n + 1);
    block.time_ms = START_MS + n * 550;
    block.best = true;
    const int base = n % 2 == 0 ? 0 : 128;
    block.fields.resize(field_column_names().size());
    for (std::size_t f = 0; f < block.fields.size(); ++f) {
        archived_field& field = block.fields[f];
        field.value = NAN;
        const field_source& from = sources()[f % sources().size()];
        for (const int offset : from.offsets) {
            field.raw.push_back(block.bytes[static_cast<std::size_t>(base + offset) + f % 3]);
        }
        field.raw.insert(field.raw.end(), from.kept.begin(), from.kept.end());
    }
    return block;
}

std::vector<std::vector<std::uint8_t>> raw_of(const archived_block& block) {
    std::vector<std::vector<std::uint8_t>> raw;
    for (const archived_field& field : block.fields) {
        raw.push_back(field.raw);
    }
    return raw;
}

class raw_layout_test : public ::testing::TestWithParam<backend> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(target.start(error)) << error;
    }
    archive_target target{GetParam()};
};

TEST_P(raw_layout_test, raw_bytes_read_back_exactly_from_few_shared_layouts) {
    const std::unique_ptr<archive_store> store = archive_store::open(target.location(), true);
    std::vector<archived_block> blocks;
    for (int n = 0; n < 40; ++n) {
        blocks.push_back(crafted(n));
    }
    const add_outcome outcome = store->add_blocks(blocks);
    ASSERT_EQ(outcome.added, blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(store->field_raw(outcome.ids[i]), raw_of(blocks[i])) << i;
    }
    // Only the bytes the blocks do not hold are copied into the rows.
    const std::int64_t kept_fields =
        static_cast<std::int64_t>((field_column_names().size() + 2) / sources().size());
    EXPECT_EQ(target.count("SELECT sum(length(raw)) FROM housekeeping"), 40 * 2 * kept_fields);
    EXPECT_LE(target.count("SELECT count(*) FROM raw_layout"), 8);
}

// A row of the second schema version kept its raw bytes as copies.
TEST_P(raw_layout_test, a_row_stored_before_layouts_reads_as_it_was_stored) {
    const std::unique_ptr<archive_store> store = archive_store::open(target.location(), true);
    const archived_block block = crafted(3);
    const add_outcome outcome = store->add_blocks({block});
    ASSERT_EQ(outcome.ids.size(), 1u);
    const std::vector<std::uint8_t> copies = encode_field_raw(block.fields, store->field_slots());
    const std::unique_ptr<sql_statement> update =
        store->db().prepare("UPDATE housekeeping SET raw = ?, raw_layout = NULL WHERE block = ?");
    update->bind_blob(1, copies.data(), copies.size());
    update->bind_int(2, outcome.ids[0]);
    update->step();
    EXPECT_EQ(target.count("SELECT count(*) FROM housekeeping WHERE raw_layout IS NULL"), 1);
    EXPECT_EQ(store->field_raw(outcome.ids[0]), raw_of(block));
}

INSTANTIATE_TEST_SUITE_P(on, raw_layout_test, ::testing::Values(backend::sqlite, backend::postgres),
                         [](const auto& info) { return backend_name(info.param); });

}  // namespace
