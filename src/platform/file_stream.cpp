// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_stream.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdint>

#include "platform/file_io.h"

namespace {

int descriptor(void* cookie) {
    // The cookie is the descriptor's number itself, cast to a pointer: it is never dereferenced
    // and needs no freeing.
    return static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
}

// All the bytes, or -1 with errno set: stdio marks the stream failed.
ssize_t write_bytes(void* cookie, const char* bytes, std::size_t size) {
    return file_write_all(descriptor(cookie), bytes, size) ? static_cast<ssize_t>(size) : -1;
}

int close_file(void* cookie) {
    return ::close(descriptor(cookie));
}

}  // namespace

std::FILE* file_open_write_stream(const std::string& path) {
    const int fd = file_open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    cookie_io_functions_t calls{};
    // The read and seek entries stay null, so the stream can only be written, from start to end.
    calls.write = write_bytes;
    calls.close = close_file;
    std::FILE* stream =
        fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)), "wb", calls);
    // A stream that was made owns the descriptor and fclose closes it through close_file; without
    // one it must be closed here.
    if (stream == nullptr) {
        ::close(fd);
    }
    return stream;
}
