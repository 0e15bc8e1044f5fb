// SPDX-License-Identifier: GPL-3.0-or-later
// Every setting the program keeps in its settings file, as one table: the
// section, the key, the kind of value, the default and the values allowed.
// Reading, writing and checking a setting all go through the row, so two
// readers of one key cannot differ on its default or its range.
//
// A number is written as signed 16-bit text (38400 as "-27136", as the
// 16-bit program wrote it) and read back as 16 bits, signed or unsigned as
// the row says. A value outside the row's range or choices reads as the
// default. Section "Ports" is one row for the family of keys COM1, COM2, ...
//
// The Options window shows one key differently when it is missing: "Port"
// opens COM2 but the window marks COM1 (and OK then writes 1). That second
// default is the row's shown_default, so it too has one home.
#pragma once

#include <cstddef>
#include <span>
#include <string>

enum class setting_id {
    msg_left,
    msg_top,
    nav_left,
    nav_top,
    com_left,
    com_top,
    pwr_left,
    pwr_top,
    temp_left,
    temp_top,
    main_left,
    main_top,
    play_left,
    play_top,
    logging_left,
    logging_top,
    option_left,
    option_top,
    speed,
    block_line,
    port,
    modem,
    zanvik_directory,
    publish_url,
    publish_station,
    publish_credentials,
    publish_ca_file,
    archive_path,     // "Archive", Path: the archive's file or postgresql:// URL
    archive_enabled,  // "Archive", Enabled: 1 (default) archives live blocks
    port_device,      // "Ports", COM<n>: the device a port opens
    count
};

enum class setting_kind {
    signed_number,    // 16-bit, -32768 to 32767
    unsigned_number,  // 16-bit, 0 to 65535
    text,
};

struct setting_row {
    setting_id id;
    const char* section;
    const char* key;  // for a family of keys, the prefix before the number
    setting_kind kind;
    int default_number = 0;
    int shown_default = 0;  // numbers: what the Options window marks when the key is missing
    int low = 0;            // numbers: the range allowed
    int high = 0;
    std::span<const int> choices = {};  // numbers: when given, the only values allowed
    const char* default_text = "";      // texts
    std::size_t max_length = 0;         // texts: longer values are cut to this length (0: any)
};

const setting_row& setting_of(setting_id id);
// True for the row of a family of keys (section "Ports").
bool numbered_keys(const setting_row& row);
// The key a row stands for: its key, or for a family its key and number ("COM2").
std::string setting_key(const setting_row& row, unsigned number = 0);
// True when the number is one the row allows.
bool setting_allows(const setting_row& row, int value);
// The row of a section and key (a family's key with any number), or nullptr.
const setting_row* find_setting(const std::string& section, const std::string& key);
