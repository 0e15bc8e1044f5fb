// Profile (INI) files: reading and writing single keys.
//
// A file is handled as a list of lines, each kept with its own line end, so a
// write changes exactly one line (or inserts one or two) and every other byte
// of the file stays as it was: comments, lines we cannot parse, CRLF ends, a
// missing final newline, NUL bytes. Only the first of several sections with the
// same name counts, for reading and writing alike, and within it the first of
// several equal keys.
#include "profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// Written by set_profile_directory only.
struct profile_settings {
    std::string directory;  // the override; empty: the user's configuration directory
};
profile_settings profile_config;

struct ini_line {
    std::string text;    // without its line end
    std::string ending;  // "\n", "\r\n", or "" for a last line without one
};

struct ini_location {
    int section = -1;      // the header line of the first matching section
    int section_end = -1;  // the line after the section's last line
    int key = -1;          // the first line of that section holding the key
};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank(text[begin])) {
        ++begin;
    }
    while (end > begin && is_blank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y)) {
            return false;
        }
    }
    return true;
}

std::vector<ini_line> split_lines(const std::string& bytes) {
    std::vector<ini_line> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t newline = bytes.find('\n', start);
        if (newline == std::string::npos) {
            lines.push_back({bytes.substr(start), ""});
            break;
        }
        std::string text = bytes.substr(start, newline - start);
        std::string ending = "\n";
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
            ending = "\r\n";
        }
        lines.push_back({std::move(text), std::move(ending)});
        start = newline + 1;
    }
    return lines;
}

std::string join_lines(const std::vector<ini_line>& lines) {
    std::string bytes;
    for (const ini_line& line : lines) {
        bytes += line.text;
        bytes += line.ending;
    }
    return bytes;
}

// "[name]" gives "name"; anything else is no section header.
std::optional<std::string> section_name(const std::string& text) {
    const std::string line = trim(text);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = line.find(']');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    return trim(line.substr(1, close - 1));
}

// "key = value" gives both, trimmed; comments (";") and lines without "=" give nothing.
bool key_and_value(const std::string& text, std::string& key, std::string& value) {
    const std::string line = trim(text);
    if (line.empty() || line.front() == ';') {
        return false;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    key = trim(line.substr(0, equals));
    value = trim(line.substr(equals + 1));
    return true;
}

ini_location locate(const std::vector<ini_line>& lines, const std::string& section,
                    const std::string& key) {
    ini_location where;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const std::optional<std::string> name = section_name(lines[i].text);
        if (name) {
            if (where.section >= 0) {
                where.section_end = i;
                return where;
            }
            if (equal_ignoring_case(*name, trim(section))) {
                where.section = i;
            }
            continue;
        }
        std::string line_key;
        std::string line_value;
        if (where.section >= 0 && where.key < 0 &&
            key_and_value(lines[i].text, line_key, line_value) &&
            equal_ignoring_case(line_key, trim(key))) {
            where.key = i;
        }
    }
    if (where.section >= 0) {
        where.section_end = static_cast<int>(lines.size());
    }
    return where;
}

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes.str();
}

// The value of the key, or nothing when the file, section or key is missing.
// A C string ends at a NUL, so a value stops at one too.
std::optional<std::string> find_value(const std::string& section, const std::string& key,
                                      const std::string& file) {
    const std::optional<std::string> bytes = read_file(profile_path(file));
    if (!bytes) {
        return std::nullopt;
    }
    const std::vector<ini_line> lines = split_lines(*bytes);
    const ini_location where = locate(lines, section, key);
    if (where.key < 0) {
        return std::nullopt;
    }
    std::string line_key;
    std::string value;
    key_and_value(lines[where.key].text, line_key, value);
    return value.substr(0, value.find('\0'));
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool make_directories(const std::string& directory) {
    struct stat info {};
    if (stat(directory.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const std::string parent = directory_of(directory);
    if (parent != directory && !make_directories(parent)) {
        return false;
    }
    // The configuration directory is private to the user.
    return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes a temporary file beside the target, flushes it to the disk and renames
// it over the target, so that a crash leaves either the old or the new file.
bool replace_file(const std::string& requested_path, const std::string& bytes) {
    std::string path = requested_path;
    // A symbolic link stays a link: the file it names is replaced.
    if (char* real = realpath(requested_path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    const std::string directory = directory_of(path);
    if (!make_directories(directory)) {
        return false;
    }
    const std::string name =
        path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    static unsigned counter = 0;
    const std::string temporary = directory + "/." + name + "." + std::to_string(getpid()) + "." +
                                  std::to_string(++counter) + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    struct stat old_info {};
    if (stat(path.c_str(), &old_info) == 0) {
        fchmod(fd, old_info.st_mode & 07777);
    }
    const bool written = write_all(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the directory.
    const int dir_fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        fsync(dir_fd);
        close(dir_fd);
    }
    return true;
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

std::string line_end_style(const std::vector<ini_line>& lines, int preferred) {
    if (preferred >= 0 && !lines[preferred].ending.empty()) {
        return lines[preferred].ending;
    }
    for (const ini_line& line : lines) {
        if (!line.ending.empty()) {
            return line.ending;
        }
    }
    return "\n";
}

void set_key(std::vector<ini_line>& lines, const std::string& section, const std::string& key,
             const std::string& value) {
    const ini_location where = locate(lines, section, key);
    if (where.key >= 0) {
        std::string file_key;
        std::string old_value;
        key_and_value(lines[where.key].text, file_key, old_value);
        lines[where.key].text = file_key + "=" + value;
        return;
    }
    const std::string ending = line_end_style(lines, where.section);
    if (where.section >= 0) {
        // After the section's last non-blank line, so blank separators stay in place.
        int at = where.section + 1;
        for (int i = where.section + 1; i < where.section_end; ++i) {
            if (!trim(lines[i].text).empty()) {
                at = i + 1;
            }
        }
        if (lines[at - 1].ending.empty()) {
            lines[at - 1].ending = ending;
        }
        lines.insert(lines.begin() + at, ini_line{trim(key) + "=" + value, ending});
        return;
    }
    if (!lines.empty()) {
        if (lines.back().ending.empty()) {
            lines.back().ending = ending;
        }
        if (!trim(lines.back().text).empty()) {
            lines.push_back({"", ending});
        }
    }
    lines.push_back({"[" + trim(section) + "]", ending});
    lines.push_back({trim(key) + "=" + value, ending});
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
    return std::string(home != nullptr ? home : "") + "/.config/zanvik";
}

}  // namespace

unsigned get_private_profile_int(const std::string& section, const std::string& key,
                                 int default_value, const std::string& file) {
    const std::optional<std::string> value = find_value(section, key, file);
    if (!value || value->empty()) {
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
    if (!safe_to_write(section, key, value)) {
        return false;
    }
    const std::string path = profile_path(file);
    std::optional<std::string> bytes = read_file(path);
    if (!bytes) {
        // A file that exists but cannot be read must not be replaced by a new one.
        if (access(path.c_str(), F_OK) == 0) {
            return false;
        }
        bytes = std::string();
    }
    std::vector<ini_line> lines = split_lines(*bytes);
    set_key(lines, section, key, trim(value));
    return replace_file(path, join_lines(lines));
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

void set_profile_directory(const std::string& directory) {
    profile_config.directory = directory;
}
