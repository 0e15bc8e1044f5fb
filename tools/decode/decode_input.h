// SPDX-License-Identifier: GPL-3.0-or-later
// The input of a file run, opened once: a path, or standard input for "-".
// A regular file named by a path is played back through the playback file;
// anything else (a pipe, a FIFO, standard input, a device) is read
// sequentially to its end, since it can be neither measured nor read twice.
// So is a regular file that reports a size of 0 yet holds bytes (a /proc or
// FUSE file): its size says nothing of its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct decode_input {
    std::string name;        // for messages: the path, or "standard input"
    int fd = -1;             // open while the run reads a stream
    bool owned = false;      // closed at the end (standard input is not)
    bool regular = false;    // a regular file named by a path
    std::uint64_t size = 0;  // a regular file's size
    bool unsized = false;    // a regular file of no reported size that is not empty
};

// Opens the input (a FIFO waits for its writer, as any reader does). False
// with a message naming the reason when it cannot be read.
bool open_decode_input(const std::string& path, decode_input& input, std::string& error);
void close_decode_input(decode_input& input);

// Reads up to `size` bytes, fewer only at the end of the input. The count
// read, or -1 with errno set on a read error.
long read_fully(int fd, unsigned char* buffer, std::size_t size);
