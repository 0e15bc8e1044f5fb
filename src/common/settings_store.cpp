// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settings_store.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "common/bwcc.h"
#include "common/settings_file.h"
#include "platform/comm.h"
#include "platform/messages.h"
#include "platform/profile.h"

settings_state unsaved_settings;

namespace {

// The newline keeps section and key apart, so no two pairs run together into one map key. Port 2
// of section "Ports" becomes "ports\ncom2".
std::string unsaved_key(const setting_row& row, unsigned number) {
    std::string key = std::string(row.section) + "\n" + setting_key(row, number);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

// As the profile reads a number: 16 bits, then signed or unsigned as the row says.
int as_number(const setting_row& row, unsigned bits) {
    // Only the low 16 bits count, so the same bits read differently by kind: 0xFFFF is -1 in a
    // signed row and 65535 in an unsigned one.
    return row.kind == setting_kind::signed_number ? static_cast<std::int16_t>(bits)
                                                   : static_cast<int>(bits & 0xFFFFu);
}

}  // namespace

// Values that could not be written are looked up before the file, since the file still holds the
// older text.
bool stored_setting(const setting_row& row, unsigned number, std::string& value) {
    const auto unsaved = unsaved_settings.values.find(unsaved_key(row, number));
    if (unsaved != unsaved_settings.values.end()) {
        value = unsaved->second;
        return true;
    }
    // A default no settings file can hold tells "missing" from "empty": a
    // value ends at a NUL byte, so none is a NUL byte alone.
    const std::string missing(1, '\0');
    value =
        get_private_profile_string(row.section, setting_key(row, number), missing, SETTINGS_FILE);
    // On a miss, value is left holding the NUL marker, so callers must replace it before use, as
    // both readers below do.
    return value != missing;
}

namespace {

int number_setting(const setting_row& row, int default_number) {
    std::string text;
    if (!stored_setting(row, 0, text)) {
        text = "";
    }
    const int value = as_number(row, profile_int_of(text, default_number));
    // A refused value falls back to the default passed in, not to the row's, so read_shown_setting
    // gives shown_default in that case too.
    return setting_allows(row, value) ? value : default_number;
}

}  // namespace

int read_setting(setting_id id) {
    const setting_row& row = setting_of(id);
    return number_setting(row, row.default_number);
}

int read_shown_setting(setting_id id) {
    const setting_row& row = setting_of(id);
    return number_setting(row, row.shown_default);
}

std::string read_setting_text(setting_id id, unsigned number) {
    const setting_row& row = setting_of(id);
    std::string value;
    if (!stored_setting(row, number, value)) {
        value = row.default_text;
    }
    // The cut is made on reading and so covers unsaved values as well, which are kept whole: a
    // directory of 120 characters comes back as its first 98.
    if (row.max_length != 0 && value.size() > row.max_length) {
        value.resize(row.max_length);
    }
    return value;
}

void settings_writer::write(setting_id id, int value) {
    // The cast wraps large values to negative text, and as_number undoes it: 51200 is written as
    // "-14336" and an unsigned row reads 51200 again.
    write_row(setting_of(id), 0, std::to_string(static_cast<std::int16_t>(value)));
}

void settings_writer::write_text(setting_id id, const std::string& value, unsigned number) {
    write_row(setting_of(id), number, value);
}

void settings_writer::write_row(const setting_row& row, unsigned number, const std::string& text) {
    std::string reason;
    const std::string key = unsaved_key(row, number);
    if (write_private_profile_string(row.section, setting_key(row, number), text, SETTINGS_FILE,
                                     reason)) {
        // Any earlier unsaved value must go now, or stored_setting would keep returning it instead
        // of the text just written.
        unsaved_settings.values.erase(key);
        return;
    }
    unsaved_settings.values[key] = text;
    // Only the first reason is kept. Nothing clears it, even when a later write succeeds, so each
    // user action needs a writer of its own.
    if (failure_.empty()) {
        failure_ = reason;
    }
}

bool settings_writer::report(hwnd owner) const {
    if (!failed()) {
        return true;
    }
    bwcc_message_box(owner, "Unable to save the settings: " + failure_, "Settings",
                     MB_ICONEXCLAMATION);
    return false;
}

std::string settings_file_problem() {
    return profile_file_problem(SETTINGS_FILE);
}

void report_settings_file_problem(hwnd owner) {
    const std::string problem = settings_file_problem();
    if (!problem.empty()) {
        bwcc_message_box(owner, "Unable to read the settings: the defaults are used.\n" + problem,
                         "Settings", MB_ICONEXCLAMATION);
    }
}

void install_port_mapping() {
    // The lambda reads the setting at each call instead of capturing a device name, so a mapping
    // changed during the run is seen, even one that could not be saved.
    set_com_port_mapping(
        {[](unsigned n) { return read_setting_text(setting_id::port_device, n); }, "[Ports]"});
}
