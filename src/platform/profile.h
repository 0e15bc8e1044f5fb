// SPDX-License-Identifier: GPL-3.0-or-later
// Profile (INI) files, as GetPrivateProfileInt/String and WritePrivateProfileString.
//
// Sections and keys match ignoring case; a missing file, section or key gives
// the default. A write replaces the key's value or adds the key (and its section
// and the file, directory included), keeps every other line as it was, and
// replaces the file atomically (a temporary file renamed over it).
//
// Only the first of several sections of one name counts, for reads and writes.
// Values are trimmed of surrounding blanks and end at a NUL byte.
//
// A bare file name ("SETTINGS.INI") lives in the configuration directory:
// $XDG_CONFIG_HOME/zanvik/, else ~/.config/zanvik/; a path with a "/" is used as given.
#pragma once

#include <cstddef>
#include <string>

// The largest profile file read: settings are a few kilobytes, and every read
// of a key reads the file, so a huge file would stall the program at each one.
// A larger file, or one that is not a regular file (a FIFO, a device), reads
// as missing and is never written over.
inline constexpr std::size_t PROFILE_MAX_BYTES = std::size_t{1} << 20;

// The value as a 16-bit unsigned number, as the 16-bit system returns it: a
// value written as "-27136" reads as 38400. The value is read like atoi (sign,
// digits up to the first non-digit); text that is not a number reads as 0, an
// empty value as the default, and the default is taken as 16 bits too.
unsigned get_private_profile_int(const std::string& section, const std::string& key,
                                 int default_value, const std::string& file);
// A value's text read as get_private_profile_int reads it.
unsigned profile_int_of(const std::string& value, int default_value);
// Copies at most size - 1 bytes and terminates; returns the length copied.
int get_private_profile_string(const std::string& section, const std::string& key,
                               const std::string& default_value, char* buffer, int size,
                               const std::string& file);
std::string get_private_profile_string(const std::string& section, const std::string& key,
                                       const std::string& default_value, const std::string& file);
// False when the file cannot be written, and for a write that would change the
// file's structure: a line end or NUL in any part, "=" in the key, "]" in the
// section, or an empty section or key.
bool write_private_profile_string(const std::string& section, const std::string& key,
                                  const std::string& value, const std::string& file);
// The same, saying why a write failed ("/home/op/.config/zanvik/X.INI: No space
// left on device"); reason is left as it was on success.
bool write_private_profile_string(const std::string& section, const std::string& key,
                                  const std::string& value, const std::string& file,
                                  std::string& reason);

// Why the profile file cannot be read ("/home/op/.config/zanvik/X.INI: not a
// regular file"), or "" when it can be or does not exist.
std::string profile_file_problem(const std::string& file);

// While one lives, a profile file is read and split into lines once: every
// key read in the scope comes from the file as it was at its first read there,
// or as this program last wrote it (a write drops the copy). For reads that
// belong together, the settings at start, which would otherwise read the
// whole file again for each of their keys. Scopes nest; the last one to end
// drops the copies.
class profile_snapshot {
public:
    profile_snapshot();
    ~profile_snapshot();
    profile_snapshot(const profile_snapshot&) = delete;
    profile_snapshot& operator=(const profile_snapshot&) = delete;
};

// Where a profile file name resolves to.
std::string profile_path(const std::string& file);
// Overrides the configuration directory ("" restores the default); for tests and tools.
void set_profile_directory(const std::string& directory);
