// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the settings through their rows (settings_schema.h).
//
// A value whose write failed stays the program's value for the rest of the
// run: reads give it until a later write of the key succeeds, so a full disk
// costs the saving, never the choice the user made. The writes of one user
// action go through one settings_writer, which tells the user of a failure
// once ("Unable to save the settings: REASON"), however many keys failed.
#pragma once

#include <map>
#include <string>

#include "common/settings_schema.h"
#include "platform/types.h"

// The values the settings file could not take this run, by "section\nkey"
// (lower case). Written by settings_writer only; emptied by the reset.
struct settings_state {
    std::map<std::string, std::string> values;
};
extern settings_state unsaved_settings;

// A number setting as the row allows it (the default when missing or not allowed).
int read_setting(setting_id id);
// The same with the row's shown_default for a missing key (the Options window).
int read_shown_setting(setting_id id);
// A text setting, cut to the row's length (the default when missing).
std::string read_setting_text(setting_id id, unsigned number = 0);
// The stored text of any row's key, or nothing when the file holds none.
bool stored_setting(const setting_row& row, unsigned number, std::string& value);

// Why the settings file cannot be read (too large, not a regular file), or ""
// when it can be or does not exist yet. While it cannot, every setting reads
// as its default and no write replaces the file.
std::string settings_file_problem();
// Tells the user once at start that the defaults are in use, and why.
void report_settings_file_problem(hwnd owner);

class settings_writer {
public:
    void write(setting_id id, int value);
    void write_text(setting_id id, const std::string& value, unsigned number = 0);
    void write_row(const setting_row& row, unsigned number, const std::string& text);
    bool failed() const { return !failure_.empty(); }
    // Why the first write failed, or "".
    const std::string& failure() const { return failure_; }
    // Shows the one message box when a write failed; true when none did.
    bool report(hwnd owner) const;

private:
    std::string failure_;
};

// The port mapping the comm driver asks: section "Ports" of the settings.
void install_port_mapping();
