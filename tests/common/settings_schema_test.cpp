// SPDX-License-Identifier: GPL-3.0-or-later
// Properties of the settings' table, which every reader and writer goes
// through: one row per key, defaults the rows allow, and lookup by name.
#include "common/settings_schema.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

// Walks the settings' table by id and checks that its rows and its lookup agree, then tries single
// values against a few rows. Keys are lowered before they are compared or looked up, so the tests
// hold the table to names that ignore case. Nothing is shared between the two tests but the table
// itself.
std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

TEST(settings_schema, each_key_has_one_row_whose_default_it_allows_and_is_found_by_name) {
    std::set<std::string> keys;
    for (int i = 0; i < static_cast<int>(setting_id::count); ++i) {
        const setting_row& row = setting_of(static_cast<setting_id>(i));
        EXPECT_EQ(row.id, static_cast<setting_id>(i));
        const std::string key = setting_key(row, 7);
        // Section and key are compared as one lowered name, so two rows differing only in case
        // would clash here.
        EXPECT_TRUE(keys.insert(lower(std::string(row.section) + "/" + key)).second) << key;
        // Comparing addresses asks the lookup for the table's own row, not an equal copy.
        EXPECT_EQ(find_setting(lower(row.section), lower(key)), &row) << key;
        if (row.kind != setting_kind::text) {
            EXPECT_TRUE(setting_allows(row, row.default_number)) << key;
            EXPECT_TRUE(setting_allows(row, row.shown_default)) << key;
        }
    }
    EXPECT_EQ(find_setting("COM", "Baud"), nullptr);
    EXPECT_EQ(find_setting("Ports", "COM"), nullptr);  // a family key needs its number
}

// The modem row takes a choice, not a range: 513 is refused though 512 and 514 on either side
// pass.
TEST(settings_schema, ranges_and_choices_decide_what_a_read_takes) {
    const struct {
        setting_id id;
        int value;
        bool allowed;
    } cases[] = {
        {setting_id::modem, 512, true},       {setting_id::modem, 514, true},
        {setting_id::modem, 513, false},      {setting_id::modem, 0, false},
        {setting_id::port, 9, true},          {setting_id::port, -1, true},
        {setting_id::speed, 1234, true},      {setting_id::speed, 65535, true},
        {setting_id::speed, -1, false},       {setting_id::msg_left, -32768, true},
        {setting_id::msg_left, 32768, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setting_allows(setting_of(c.id), c.value), c.allowed)
            << setting_of(c.id).key << " " << c.value;
    }
}

}  // namespace
