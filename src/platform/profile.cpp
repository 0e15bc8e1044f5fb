// SPDX-License-Identifier: GPL-3.0-or-later
// Profile (INI) files: reading and writing single keys, and where the files live.
#include "profile.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "profile_internal.h"

namespace {

// Written by set_profile_directory only.
struct profile_settings {
    std::string directory;  // the override; empty: the user's configuration directory
};
profile_settings profile_config;

// The UTF-8 byte-order mark that some editors write at the start of a file.
constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
constexpr std::size_t BYTE_ORDER_MARK_SIZE = sizeof BYTE_ORDER_MARK - 1;

// Takes a leading byte-order mark off the file's bytes, so that the first
// section's header reads as a header; true when there was one.
bool take_byte_order_mark(std::string& bytes) {
    if (bytes.compare(0, BYTE_ORDER_MARK_SIZE, BYTE_ORDER_MARK) != 0) {
        return false;
    }
    bytes.erase(0, BYTE_ORDER_MARK_SIZE);
    return true;
}

// The files read in the profile_snapshot scopes that are open, as lines, by
// the name they were asked by (resolving it to a path costs more than the
// lookup); nothing for a file that could not be read.
struct snapshot_state {
    int scopes = 0;
    std::map<std::string, std::optional<std::vector<ini_line>>> files;
};
snapshot_state snapshots;

// The file's lines, or nothing when it cannot be read.
std::optional<std::vector<ini_line>> read_lines(const std::string& path) {
    std::string reason;
    std::optional<std::string> bytes = read_file(path, reason);
    if (!bytes) {
        return std::nullopt;
    }
    take_byte_order_mark(*bytes);
    return split_lines(*bytes);
}

// The value of the key, or nothing when the file, section or key is missing.
// A C string ends at a NUL, so a value stops at one too.
std::optional<std::string> value_in(const std::vector<ini_line>& lines, const std::string& section,
                                    const std::string& key) {
    const ini_location where = locate(lines, section, key);
    if (where.key < 0) {
        return std::nullopt;
    }
    std::string line_key;
    std::string value;
    key_and_value(lines[where.key].text, line_key, value);
    return value.substr(0, value.find('\0'));
}

std::optional<std::string> find_value(const std::string& section, const std::string& key,
                                      const std::string& file) {
    if (snapshots.scopes == 0) {
        const std::optional<std::vector<ini_line>> lines = read_lines(profile_path(file));
        return lines ? value_in(*lines, section, key) : std::nullopt;
    }
    auto kept = snapshots.files.find(file);
    if (kept == snapshots.files.end()) {
        kept = snapshots.files.emplace(file, read_lines(profile_path(file))).first;
    }
    return kept->second ? value_in(*kept->second, section, key) : std::nullopt;
}

// A line end, NUL, "=" in a key or "]" in a section would change the file's
// structure (inject lines or keys), so such a write is refused.
bool safe_to_write(const std::string& section, const std::string& key, const std::string& value) {
    const auto has = [](const std::string& text, const char* bad) {
        return text.find_first_of(bad, 0, std::strlen(bad) + 1) != std::string::npos;
    };
    return !has(section, "\r\n]") && !has(key, "\r\n=") && !has(value, "\r\n") &&
           !trim(section).empty() && !trim(key).empty() && trim(key).front() != ';' &&
           trim(key).front() != '[';
}

std::string configuration_directory() {
    if (!profile_config.directory.empty()) {
        return profile_config.directory;
    }
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    if (config_home != nullptr && config_home[0] == '/') {
        return std::string(config_home) + "/zanvik";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        // Started without a HOME (from a service, say): the account's own home.
        const passwd* account = getpwuid(getuid());
        home = account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
    }
    return std::string(home) + "/.config/zanvik";
}

}  // namespace

unsigned get_private_profile_int(const std::string& section, const std::string& key,
                                 int default_value, const std::string& file) {
    return profile_int_of(find_value(section, key, file).value_or(""), default_value);
}

unsigned profile_int_of(const std::string& text, int default_value) {
    const std::string* value = &text;
    if (value->empty()) {
        return static_cast<unsigned>(default_value) & 0xFFFFu;
    }
    // Like atoi, in 16-bit arithmetic: sign, digits up to the first non-digit.
    std::size_t at = 0;
    bool negative = false;
    if (at < value->size() && ((*value)[at] == '-' || (*value)[at] == '+')) {
        negative = (*value)[at] == '-';
        ++at;
    }
    unsigned number = 0;
    for (; at < value->size() && (*value)[at] >= '0' && (*value)[at] <= '9'; ++at) {
        number = (number * 10u + static_cast<unsigned>((*value)[at] - '0')) & 0xFFFFu;
    }
    return negative ? (0x10000u - number) & 0xFFFFu : number;
}

int get_private_profile_string(const std::string& section, const std::string& key,
                               const std::string& default_value, char* buffer, int size,
                               const std::string& file) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::string value = get_private_profile_string(section, key, default_value, file);
    const std::size_t count = std::min(value.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

std::string get_private_profile_string(const std::string& section, const std::string& key,
                                       const std::string& default_value, const std::string& file) {
    return find_value(section, key, file).value_or(default_value);
}

bool write_private_profile_string(const std::string& section, const std::string& key,
                                  const std::string& value, const std::string& file) {
    std::string reason;
    return write_private_profile_string(section, key, value, file, reason);
}

bool write_private_profile_string(const std::string& section, const std::string& key,
                                  const std::string& value, const std::string& file,
                                  std::string& reason) {
    const std::string path = profile_path(file);
    // One file may go by several names (a bare name and its path).
    snapshots.files.clear();
    if (!safe_to_write(section, key, value)) {
        reason = path + ": [" + section + "] " + key + " cannot hold a line end";
        return false;
    }
    std::string read_reason;
    std::optional<std::string> bytes = read_file(path, read_reason);
    if (!bytes) {
        // A file that exists but cannot be read must not be replaced by a new one.
        if (access(path.c_str(), F_OK) == 0) {
            reason = path + ": " + read_reason;
            return false;
        }
        bytes = std::string();
    }
    // The mark stays at the start of the file, where the editor put it.
    const bool marked = take_byte_order_mark(*bytes);
    std::vector<ini_line> lines = split_lines(*bytes);
    set_key(lines, section, key, trim(value));
    std::string error;
    if (!replace_file(path, (marked ? BYTE_ORDER_MARK : "") + join_lines(lines), error)) {
        reason = path + ": " + error;
        return false;
    }
    return true;
}

std::string profile_file_problem(const std::string& file) {
    const std::string path = profile_path(file);
    std::string reason;
    if (read_file(path, reason) || access(path.c_str(), F_OK) != 0) {
        return "";
    }
    return path + ": " + reason;
}

std::string profile_path(const std::string& file) {
    if (file.find('/') != std::string::npos) {
        return file;
    }
    std::string directory = configuration_directory();
    if (directory.empty() || directory.back() != '/') {
        directory += '/';
    }
    return directory + file;
}

profile_snapshot::profile_snapshot() {
    ++snapshots.scopes;
}

profile_snapshot::~profile_snapshot() {
    if (--snapshots.scopes == 0) {
        snapshots.files.clear();
    }
}

void set_profile_directory(const std::string& directory) {
    profile_config.directory = directory;
    snapshots.files.clear();  // the names now name other files
}
