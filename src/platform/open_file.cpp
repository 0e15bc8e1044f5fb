// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/open_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/file_io.h"

// The size comes from the descriptor, so bytes still held in a stdio buffer are not counted. The
// null test has to come first, because fileno needs a real stream.
std::optional<std::uint64_t> open_file_length(std::FILE* file) {
    struct stat info {};
    if (file == nullptr || ::fstat(::fileno(file), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

bool cut_open_file(std::FILE* file, std::uint64_t length) {
    return file != nullptr && ::ftruncate(::fileno(file), static_cast<off_t>(length)) == 0;
}

void write_unbuffered(std::FILE* file) {
    // The C standard allows this only after the stream is opened and before any other operation on
    // it.
    std::setvbuf(file, nullptr, _IONBF, 0);
}

bool write_to_open_file(std::FILE* file, const void* bytes, std::size_t size) {
    return file != nullptr && file_write_all(::fileno(file), bytes, size);
}

std::size_t read_open_file_at(std::FILE* file, void* bytes, std::size_t size, std::uint64_t offset,
                              int* error) {
    if (error != nullptr) {
        *error = 0;
    }
    std::size_t done = 0;
    auto* into = static_cast<unsigned char*>(bytes);
    while (file != nullptr && done < size) {
        // Both position and room move on by what has arrived: of 100 bytes wanted at offset 40, a
        // first read of 60 leaves 40 to read at offset 100.
        const ssize_t got =
            file_pread(::fileno(file), into + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && error != nullptr) {
            *error = errno;
        }
        // Zero is the end of the file and leaves the error at 0; after a failure, the bytes read
        // earlier still count.
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void ignore_file_size_signal() {
    std::signal(SIGXFSZ, SIG_IGN);
}
