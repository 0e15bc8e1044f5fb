// SPDX-License-Identifier: GPL-3.0-or-later
// A stdio stream that writes its file through the file calls
// (platform/file_io.h), for output a program writes with fprintf and fwrite:
// its bytes reach the file by file_write, so a full disk, a file too large
// or a failing drive (and a test's fault) fails the stream's writes and its
// close as the system reports them, with errno set.
#pragma once

#include <cstdio>
#include <string>

// Opens `path` for writing as fopen(path, "wb") does: made (0666 less the
// umask) or emptied. Null with errno set when it cannot be opened.
std::FILE* file_open_write_stream(const std::string& path);
