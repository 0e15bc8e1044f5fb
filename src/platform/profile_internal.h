// SPDX-License-Identifier: GPL-3.0-or-later
// The inner parts of the profile files, shared by profile.cpp (the API),
// profile_lines.cpp (a file as a list of lines, and the one-line edits of a
// write) and profile_store.cpp (reading and atomically replacing the file).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ini_line {
    std::string text;    // without its line end
    std::string ending;  // "\n", "\r\n", or "" for a last line without one
};

struct ini_location {
    int section = -1;      // the header line of the first matching section
    int section_end = -1;  // the line after the section's last line
    int key = -1;          // the first line of that section holding the key
};

std::string trim(const std::string& text);
std::vector<ini_line> split_lines(const std::string& bytes);
std::string join_lines(const std::vector<ini_line>& lines);
// "key = value" gives both, trimmed; comments (";") and lines without "=" give nothing.
bool key_and_value(const std::string& text, std::string& key, std::string& value);
// Where the first section of that name and its first line with the key are.
ini_location locate(const std::vector<ini_line>& lines, const std::string& section,
                    const std::string& key);
// Replaces the key's value, or adds the key at the end of its section (adding
// the section at the end of the file when it is missing).
void set_key(std::vector<ini_line>& lines, const std::string& section, const std::string& key,
             const std::string& value);

// The file's bytes, or nothing with the reason when it cannot be read: a
// file that is not a regular one or is over PROFILE_MAX_BYTES is refused
// (opening never waits for a FIFO's writer).
std::optional<std::string> read_file(const std::string& path, std::string& reason);
// Writes a temporary file beside the target, flushes it to the disk and renames
// it over the target, creating the directory first when it is missing.
// On failure, error holds why (a short text such as "No space left on device").
bool replace_file(const std::string& path, const std::string& bytes, std::string& error);
