// SPDX-License-Identifier: GPL-3.0-or-later
// File-system queries of the run-time library, on POSIX: the separator is "/",
// the root is "/", there are no drive letters, and names keep their case.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct path_parts {
    std::string drive;      // always empty on POSIX
    std::string directory;  // with its trailing "/", or empty
    std::string name;
    std::string extension;  // with its point, or empty
};

path_parts split_path(const std::string& path);
std::string current_directory();  // absolute, without a trailing "/" except at the root
bool change_directory(const std::string& path);
// The attribute word of a path: 0x10 for a directory (whatever its permissions,
// so that a read-only directory can be entered), 0x20 for anything else (| 0x01
// when it cannot be written). Empty when the path does not exist.
std::optional<unsigned> path_attributes(const std::string& path);
std::optional<std::uint64_t> file_size(const std::string& path);

enum class file_access { read, append };
// Opens a regular file as a binary stream, to read it or to append to it (made
// when missing). Anything else (a FIFO, a device, a socket, a directory) is
// refused without waiting for it: the path is opened non-blocking and checked
// with fstat before a byte moves. Null on failure, with errno telling why
// (EISDIR for a directory, EINVAL for another kind of file).
std::FILE* open_regular_file(const std::string& path, file_access access);
// Why open_regular_file failed, from its errno: "not a regular file" for
// EINVAL, else the system's text ("Permission denied").
std::string open_regular_file_error(int error);
// Wildcard match of a name against a pattern with "*" and "?", ignoring case;
// "*.*" matches every name.
bool wildcard_match(const std::string& pattern, const std::string& name);
// A directory listing as a list box shows it: for attributes 0, the ordinary
// (not hidden) files matching the pattern part of path_pattern; with
// DDL_DIRECTORY | DDL_EXCLUSIVE, only the subdirectories as "[name]" and the
// parent as "[..]" (absent at the root); with DDL_DIRECTORY alone, both. Names
// starting with a point are hidden and never listed. A pattern without a "/"
// lists the working directory. DDL_DRIVES adds nothing on POSIX.
std::vector<std::string> list_directory(const std::string& path_pattern, unsigned attributes);
