// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_io.h"

// Opens the input, classifies it by fstat as a regular file or a stream, and reads streams in full
// blocks despite short reads. Redirected standard input counts as a stream even when it is a file.
// On failure the message is built before the descriptor is closed, while errno still holds the
// reason.
bool open_decode_input(const std::string& path, decode_input& input, std::string& error) {
    input = {};
    const bool standard_input = path == "-";
    input.name = standard_input ? "standard input" : path;
    input.fd = standard_input ? 0 : ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (input.fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    input.owned = !standard_input;
    struct stat info {};
    if (::fstat(input.fd, &info) != 0) {
        error = "cannot open " + input.name + ": " + std::strerror(errno);
        close_decode_input(input);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = "cannot open " + input.name + ": it is a directory";
        close_decode_input(input);
        return false;
    }
    input.regular = S_ISREG(info.st_mode) && !standard_input;
    input.size = static_cast<std::uint64_t>(info.st_size);
    // A byte where the size says there is none: read as a stream, to its end.
    char probe = 0;
    // pread leaves the file offset alone, so a later sequential read still starts at the first
    // byte.
    if (input.regular && input.size == 0 && ::pread(input.fd, &probe, 1, 0) == 1) {
        input.regular = false;
        input.unsized = true;
    }
    return true;
}

// Can be called twice; the name and flags stay readable afterwards.
void close_decode_input(decode_input& input) {
    if (input.owned && input.fd >= 0) {
        ::close(input.fd);
    }
    input.fd = -1;
    input.owned = false;
}

// A pipe may deliver 60 of 100 bytes, so reading goes on until the buffer is full or the input
// ends. An error after some bytes returns -1, without their count.
long read_fully(int fd, unsigned char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = file_read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long>(done);
}
