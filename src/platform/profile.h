// Profile (INI) files, as GetPrivateProfileInt/String and WritePrivateProfileString.
//
// Sections and keys match ignoring case; a missing file, section or key gives
// the default. A write replaces the key's value or adds the key (and its section
// and the file, directory included), keeps every other line as it was, and
// replaces the file atomically (a temporary file renamed over it).
//
// A bare file name ("ZANVIK.INI") lives in the configuration directory:
// $XDG_CONFIG_HOME/zanvik/, else ~/.config/zanvik/; a path with a "/" is used as given.
#pragma once

#include <string>

// The value as a 16-bit unsigned number, as the 16-bit system returns it: a
// value written as "-27136" reads as 38400. Text that is not a number reads as 0.
unsigned get_private_profile_int(const std::string& section, const std::string& key,
                                 int default_value, const std::string& file);
// Copies at most size - 1 bytes and terminates; returns the length copied.
int get_private_profile_string(const std::string& section, const std::string& key,
                               const std::string& default_value, char* buffer, int size,
                               const std::string& file);
std::string get_private_profile_string(const std::string& section, const std::string& key,
                                       const std::string& default_value, const std::string& file);
bool write_private_profile_string(const std::string& section, const std::string& key,
                                  const std::string& value, const std::string& file);

// Where a profile file name resolves to.
std::string profile_path(const std::string& file);
// Overrides the configuration directory ("" restores the default); for tests and tools.
void set_profile_directory(const std::string& directory);
