// SPDX-License-Identifier: GPL-3.0-or-later
// Each field keeps the slot it was first stored in, whatever the order of
// the field table another program left: opened again, a store maps the
// program's fields to the slots the database holds, and gives a field it
// lacks the next free one.
#include <numeric>

#include <gtest/gtest.h>

#include "archive/archive_series.h"
#include "archive/archive_store.h"
#include "archive_support.h"

namespace {

using namespace archive_test;

struct slots_case {
    const char* name;
    const char* change;  // what another program did to the field table
    // The slots expected, from those of the table as made (0, 1, 2, ...).
    void (*expect)(std::vector<int>& slots);
};

const slots_case cases[] = {
    {"as_made", "", [](std::vector<int>&) {}},
    {"two_fields_swapped",
     "UPDATE field SET id = -1 WHERE id = 0; UPDATE field SET id = 0 WHERE id = 1; "
     "UPDATE field SET id = 1 WHERE id = -1",
     [](std::vector<int>& slots) { std::swap(slots[0], slots[1]); }},
    {"first_field_unknown", "DELETE FROM field WHERE id = 0",
     [](std::vector<int>& slots) { slots[0] = static_cast<int>(slots.size()); }},
    {"a_later_program_s_field", "INSERT INTO field (id, name) VALUES (100000, 'Later Field')",
     [](std::vector<int>&) {}},
};

class field_slots_test : public testing::TestWithParam<slots_case> {};

TEST_P(field_slots_test, each_field_keeps_its_stored_slot) {
    archive_target target(backend::sqlite);
    std::string error;
    ASSERT_TRUE(target.start(error)) << error;
    archive_store::open(target.location(), true);
    target.connect()->execute(GetParam().change);
    std::vector<int> expected(field_column_names().size());
    std::iota(expected.begin(), expected.end(), 0);
    GetParam().expect(expected);
    for (const bool writable : {true, false}) {
        EXPECT_EQ(archive_store::open(target.location(), writable)->field_slots(), expected)
            << (writable ? "writing" : "reading");
    }
    // The unknown field was stored in its slot when opened for writing.
    EXPECT_EQ(target.count("SELECT count(*) FROM field"),
              static_cast<std::int64_t>(field_column_names().size()) +
                  (std::string(GetParam().name) == "a_later_program_s_field" ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(tables, field_slots_test, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<slots_case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
