// SPDX-License-Identifier: GPL-3.0-or-later
// Lengths of open files, and writing them without stdio buffering, for files
// that must only ever hold whole records (the log file): a record that could
// not be written in full is cut off again at once, and nothing is left in a
// buffer to be written behind it later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

// The stream's file length, or nothing when it cannot be told.
std::optional<std::uint64_t> open_file_length(std::FILE* file);
// Cuts the file back to `length` bytes; false (errno set) when that failed.
bool cut_open_file(std::FILE* file, std::uint64_t length);
// Makes every write go straight to the file.
void write_unbuffered(std::FILE* file);
// Writes all the bytes to an unbuffered stream's file, going on after a
// short write; false with errno set when the file takes no more (what did
// go in stays: the caller cuts it back).
bool write_to_open_file(std::FILE* file, const void* bytes, std::size_t size);
// Reads up to `size` bytes at `offset` of the stream's file, past any stream
// buffer and without moving the stream: what the file holds now, even when
// another program has rewritten it since the stream last read. The count
// read (fewer at the file's end, or on a failed read); `error`, when given,
// is the errno of a failed read and 0 at the end of the file.
std::size_t read_open_file_at(std::FILE* file, void* bytes, std::size_t size, std::uint64_t offset,
                              int* error = nullptr);
// A write past the process's file size limit fails with EFBIG instead of
// ending the process, so that it can be handled like a full disk.
void ignore_file_size_signal();
