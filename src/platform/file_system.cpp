// SPDX-License-Identifier: GPL-3.0-or-later
// File-system queries on POSIX: "/" separates, "/" is the root, no drives,
// names keep their case; only pattern matching ignores case, as the list box's
// directory listing did.
#include "file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "file_io.h"
#include "messages.h"

namespace {

bool same_letter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// Iterative matching with one back-tracking point for the last "*" seen.
bool match_from(const std::string& pattern, const std::string& name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string::npos;
    std::size_t star_name = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || same_letter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_name = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool is_hidden(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

// The listing's directory and pattern: "dir/sub/*.DAT" gives "dir/sub/" and
// "*.DAT"; a bare pattern lists the working directory; an empty pattern all names.
void split_pattern(const std::string& path_pattern, std::string& directory, std::string& pattern) {
    const std::size_t slash = path_pattern.rfind('/');
    directory = slash == std::string::npos ? "." : path_pattern.substr(0, slash + 1);
    pattern = slash == std::string::npos ? path_pattern : path_pattern.substr(slash + 1);
    if (pattern.empty()) {
        pattern.assign(1, '*');  // not = "*": GCC 12 warns falsely about that (-Wrestrict)
    }
}

bool is_root(const std::string& directory) {
    char* real = realpath(directory.c_str(), nullptr);
    if (real == nullptr) {
        return false;
    }
    const bool root = std::string(real) == "/";
    std::free(real);
    return root;
}

}  // namespace

path_parts split_path(const std::string& path) {
    path_parts parts;
    const std::size_t slash = path.rfind('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    parts.directory = path.substr(0, name_start);
    const std::string file = path.substr(name_start);
    // A leading point belongs to the name (".profile", ".."), not to an extension.
    const std::size_t point = file.rfind('.');
    if (point == std::string::npos || point == 0 || file == "..") {
        parts.name = file;
    } else {
        parts.name = file.substr(0, point);
        parts.extension = file.substr(point);
    }
    return parts;
}

std::string current_directory() {
    std::string buffer(256, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return "/";
        }
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

bool change_directory(const std::string& path) {
    return !path.empty() && chdir(path.c_str()) == 0;
}

std::optional<unsigned> path_attributes(const std::string& path) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // Directories carry only their own bit, whatever their permissions, so a
    // read-only directory can still be entered.
    if (S_ISDIR(info.st_mode)) {
        return 0x10u;
    }
    unsigned attributes = 0x20u;
    if (access(path.c_str(), W_OK) != 0) {
        attributes |= 0x01u;
    }
    return attributes;
}

std::optional<std::uint64_t> file_size(const std::string& path) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

std::FILE* open_regular_file(const std::string& path, file_access access) {
    const bool append = access == file_access::append;
    const int flags =
        (append ? O_WRONLY | O_APPEND | O_CREAT : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = file_open(path, flags, 0666);
    if (fd < 0) {
        // A FIFO without a reader refuses a non-blocking writer with ENXIO:
        // said as what it is, a file of another kind.
        struct stat info {};
        if (errno == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            errno = EINVAL;
        }
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int reason = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = reason;
        return nullptr;
    }
    // A regular file never blocks; the stream works in the ordinary mode.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(fd, append ? "ab" : "rb");
    if (stream == nullptr) {
        const int reason = errno;
        ::close(fd);
        errno = reason;
    }
    return stream;
}

std::string open_regular_file_error(int error) {
    return error == EINVAL ? "not a regular file" : std::strerror(error);
}

bool wildcard_match(const std::string& pattern, const std::string& name) {
    if (match_from(pattern, name)) {
        return true;
    }
    // "name.*" also matches a name without a point, as "*.*" matches every name.
    const bool any_extension =
        pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0;
    return any_extension && name.find('.') == std::string::npos &&
           match_from(pattern.substr(0, pattern.size() - 2), name);
}

namespace {

enum class listed_kind { file, directory, other };

// What an entry is, from the listing itself where the file system says it
// (a directory of 60,000 logs then costs no stat call per name); links and
// entries of unknown type are looked up, following the link.
listed_kind entry_kind(const std::string& directory, const dirent& entry) {
    if (entry.d_type == DT_REG) {
        return listed_kind::file;
    }
    if (entry.d_type == DT_DIR) {
        return listed_kind::directory;
    }
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return listed_kind::other;
    }
    struct stat info {};
    const std::string full = directory + (directory.back() == '/' ? "" : "/") + entry.d_name;
    if (stat(full.c_str(), &info) != 0) {
        return listed_kind::other;  // a dangling link or a name gone meanwhile
    }
    if (S_ISDIR(info.st_mode)) {
        return listed_kind::directory;
    }
    return S_ISREG(info.st_mode) ? listed_kind::file : listed_kind::other;
}

}  // namespace

std::vector<std::string> list_directory(const std::string& path_pattern, unsigned attributes) {
    std::string directory;
    std::string pattern;
    split_pattern(path_pattern, directory, pattern);
    const bool directories = (attributes & DDL_DIRECTORY) != 0;
    const bool files = (attributes & DDL_EXCLUSIVE) == 0;

    std::vector<std::string> entries;
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) {
        return entries;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (is_hidden(name) || !wildcard_match(pattern, name)) {
            continue;
        }
        switch (entry_kind(directory, *entry)) {
            case listed_kind::directory:
                if (directories) {
                    entries.push_back("[" + name + "]");
                }
                break;
            case listed_kind::file:
                if (files) {
                    entries.push_back(name);
                }
                break;
            case listed_kind::other:
                break;
        }
    }
    closedir(listing);
    std::sort(entries.begin(), entries.end());
    if (directories && !is_root(directory)) {
        entries.insert(entries.begin(), "[..]");
    }
    return entries;
}
