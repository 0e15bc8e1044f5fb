// SPDX-License-Identifier: GPL-3.0-or-later
// The file calls through which the program's own files are opened, read,
// written, flushed to the disk and renamed: the log, the settings file, the
// spool, the graph's saves and every write made whole.
//
// They are the POSIX calls themselves, and one door where a test can make
// any of them fail (platform/io_faults.h): a full disk, a file too large or
// a failing drive reaches every caller exactly as the system would report
// it, so each caller's handling of it is tested on the real path.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

int file_open(const std::string& path, int flags, mode_t mode = 0);
// mkstemp: makes and opens a new file from `pattern` ("...XXXXXX"), which
// comes back with its name.
int file_make_temporary(std::string& pattern);
ssize_t file_read(int fd, void* buffer, std::size_t size);
ssize_t file_pread(int fd, void* buffer, std::size_t size, off_t offset);
// One write: it may take fewer bytes than given, as write(2) may.
ssize_t file_write(int fd, const void* bytes, std::size_t size);
// Writes all `size` bytes, going on after a short write and an interrupted
// one. False with errno set when the file takes no more.
bool file_write_all(int fd, const void* bytes, std::size_t size);
int file_sync(int fd);
int file_rename(const std::string& from, const std::string& to);
