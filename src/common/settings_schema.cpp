// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settings_schema.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "common/modems.h"
#include "common/positions.h"

namespace {

constexpr int MIN16 = INT16_MIN;
constexpr int MAX16 = INT16_MAX;
constexpr int UMAX16 = UINT16_MAX;

// Only the two block lengths the modems send are taken, so reception can
// never write past rx_block whatever the file holds. Speed and block line
// take any number: a speed the port cannot run is told when it opens.
// The wire lengths of the modem table (common/modems.h).
constexpr std::array<int, modem_kinds.size()> modems = [] {
    // The list is built at compile time from modem_kinds, so a modem added there is accepted here
    // without another edit. It needs static storage because the modem row keeps only a span over
    // it, not a copy.
    std::array<int, modem_kinds.size()> lengths{};
    for (std::size_t i = 0; i < modem_kinds.size(); ++i) {
        lengths[i] = modem_kinds[i].wire_length;
    }
    return lengths;
}();

// "Zanvik Dir" is read into 99 bytes: 98 characters and the terminator.
constexpr std::size_t DIRECTORY_LENGTH = 98;
// Zero means no limit: read_setting_text skips the cut for a row with this length.
constexpr std::size_t ANY_LENGTH = 0;

// The lowest value allowed equals NEVER_PLACED (-32768), so the marker itself passes the range
// check and a window never placed can be saved and read back as such.
constexpr setting_row position(setting_id id, const char* key) {
    return {.id = id,
            .section = "Windows",
            .key = key,
            .kind = setting_kind::signed_number,
            .default_number = NEVER_PLACED,
            .shown_default = NEVER_PLACED,
            .low = MIN16,
            .high = MAX16};
}
// A shown of 0 stands for "same as fallback", so a row cannot ask for a shown default of 0 beside
// another fallback. Speed passes none and shows 1200; Port passes 2 and 1, so it opens 2 but shows
// 1. The span in choices does not own its numbers, so they must outlive the table.
constexpr setting_row number(setting_id id, const char* key, setting_kind kind, int fallback,
                             int low, int high, std::span<const int> choices = {}, int shown = 0) {
    return {.id = id,
            .section = "COM",
            .key = key,
            .kind = kind,
            .default_number = fallback,
            .shown_default = shown == 0 ? fallback : shown,
            .low = low,
            .high = high,
            .choices = choices};
}
// The range stays 0 to 0 in a text row, so setting_allows has meaning for number rows only.
constexpr setting_row words(setting_id id, const char* section, const char* key,
                            std::size_t max_length = ANY_LENGTH) {
    return {.id = id,
            .section = section,
            .key = key,
            .kind = setting_kind::text,
            .max_length = max_length};
}

// In the order of setting_id; section "Windows" in the order save writes it.
constexpr setting_row schema[] = {
    position(setting_id::msg_left, "Msg Left"),
    position(setting_id::msg_top, "Msg Top"),
    position(setting_id::nav_left, "Nav Left"),
    position(setting_id::nav_top, "Nav Top"),
    position(setting_id::com_left, "Com Left"),
    position(setting_id::com_top, "Com Top"),
    position(setting_id::pwr_left, "Pwr Left"),
    position(setting_id::pwr_top, "Pwr Top"),
    position(setting_id::temp_left, "Temp Left"),
    position(setting_id::temp_top, "Temp Top"),
    position(setting_id::main_left, "Main Left"),
    position(setting_id::main_top, "Main Top"),
    position(setting_id::play_left, "Play Left"),
    position(setting_id::play_top, "Play Top"),
    position(setting_id::logging_left, "Logging Left"),
    position(setting_id::logging_top, "Logging Top"),
    position(setting_id::option_left, "Option Left"),
    position(setting_id::option_top, "Option Top"),
    number(setting_id::speed, "Speed", setting_kind::unsigned_number, 1200, 0, UMAX16),
    number(setting_id::block_line, "Block", setting_kind::unsigned_number, 16, 0, UMAX16),
    // Any number: it is formatted into the port's name, and COM0 or COM9 is tried.
    number(setting_id::port, "Port", setting_kind::signed_number, 2, MIN16, MAX16, {}, 1),
    number(setting_id::modem, "Modem", setting_kind::unsigned_number, 512, 0, UMAX16, modems),
    words(setting_id::zanvik_directory, "General", "Zanvik Dir", DIRECTORY_LENGTH),
    words(setting_id::publish_url, "Publish", "URL"),
    words(setting_id::publish_station, "Publish", "Station"),
    words(setting_id::publish_credentials, "Publish", "Credentials"),
    words(setting_id::publish_ca_file, "Publish", "CAFile"),
    words(setting_id::archive_path, "Archive", "Path"),
    {.id = setting_id::archive_enabled,
     .section = "Archive",
     .key = "Enabled",
     .kind = setting_kind::unsigned_number,
     .default_number = 1,
     .shown_default = 1,
     .low = 0,
     .high = 1},
    words(setting_id::port_device, "Ports", "COM"),
};
// setting_of indexes the table by id without a bounds check, so an id added without its row must
// stop the build here.
static_assert(std::size(schema) == static_cast<std::size_t>(setting_id::count),
              "one row per setting");

// The count alone would let two swapped rows through, and setting_of would then return another
// setting's row. With "Msg Top" first, for example, index 0 would hold id 1 and the check would
// fail.
constexpr bool rows_in_order() {
    for (std::size_t i = 0; i < std::size(schema); ++i) {
        if (schema[i].id != static_cast<setting_id>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(rows_in_order(), "the rows follow setting_id");

// Passing both ends to std::equal makes texts of different length unequal, so "Port" does not
// match "Ports". The casts matter because std::tolower is undefined for a negative char.
bool same_ignoring_case(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

bool numbered_keys(const setting_row& row) {
    return row.id == setting_id::port_device;
}

// The id must be below setting_id::count. The reference points into the constant table, so it
// stays valid for the whole run.
const setting_row& setting_of(setting_id id) {
    return schema[static_cast<std::size_t>(id)];
}

// The number is ignored for an ordinary row. For a family it is appended even when it is the
// default 0, which gives "COM0".
std::string setting_key(const setting_row& row, unsigned number) {
    return numbered_keys(row) ? row.key + std::to_string(number) : row.key;
}

// Both ends of the range are allowed. A row with choices must pass both tests: a modem value of
// 70000 fails the range, and one inside it must still be in the list.
bool setting_allows(const setting_row& row, int value) {
    if (value < row.low || value > row.high) {
        return false;
    }
    return row.choices.empty() ||
           std::find(row.choices.begin(), row.choices.end(), value) != row.choices.end();
}

const setting_row* find_setting(const std::string& section, const std::string& key) {
    for (const setting_row& row : schema) {
        if (!same_ignoring_case(section, row.section)) {
            continue;
        }
        if (numbered_keys(row)) {
            const std::string prefix = row.key;
            // The key must be longer than the prefix, so "COM" alone names no setting. For "com2"
            // the first three characters are compared with "COM" ignoring case, and the family's
            // row is returned; the caller takes the number from the key itself.
            if (key.size() > prefix.size() &&
                same_ignoring_case(key.substr(0, prefix.size()), prefix)) {
                return &row;
            }
        } else if (same_ignoring_case(key, row.key)) {
            return &row;
        }
    }
    return nullptr;
}
