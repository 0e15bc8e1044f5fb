// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_io.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io_faults.h"

namespace {

// The outcome the armed fault gives the call: 0 to make it, else its errno
// (set, and -1 given back by the caller).
int fault_for(io_call call, std::size_t& size) {
    const int error = next_io_outcome(call, size);
    if (error != 0) {
        errno = error;
    }
    return error;
}

int fault_for(io_call call) {
    // The count is thrown away: for calls asked about this way a fault can fail them but not
    // change their size.
    std::size_t none = 0;
    return fault_for(call, none);
}

}  // namespace

int file_open(const std::string& path, int flags, mode_t mode) {
    if (fault_for(io_call::open) != 0) {
        return -1;
    }
    return ::open(path.c_str(), flags, mode);
}

int file_make_temporary(std::string& pattern) {
    if (fault_for(io_call::open) != 0) {
        return -1;
    }
    // mkstemp writes the chosen name over the X's in the string's own storage, so the caller's
    // string keeps its length.
    return ::mkstemp(pattern.data());
}

ssize_t file_read(int fd, void* buffer, std::size_t size) {
    if (fault_for(io_call::read) != 0) {
        return -1;
    }
    return ::read(fd, buffer, size);
}

ssize_t file_pread(int fd, void* buffer, std::size_t size, off_t offset) {
    // Asks for the same kind of call as file_read, so a fault armed for reads concerns both.
    if (fault_for(io_call::read) != 0) {
        return -1;
    }
    return ::pread(fd, buffer, size, offset);
}

ssize_t file_write(int fd, const void* bytes, std::size_t size) {
    if (fault_for(io_call::write, size) != 0) {
        return -1;
    }
    // `size` is whatever fault_for left in it, as it was handed over by reference.
    return ::write(fd, bytes, size);
}

bool file_write_all(int fd, const void* bytes, std::size_t size) {
    const auto* next = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        const ssize_t put = file_write(fd, next, size);
        // An interrupted write took nothing, so the same bytes are offered again.
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            if (put == 0) {
                errno = ENOSPC;  // a file that takes nothing is full
            }
            return false;
        }
        // After a short write only the rest is offered: when 4 of 10 bytes were taken, the next
        // call starts 4 bytes on with 6 left.
        next += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

int file_sync(int fd) {
    if (fault_for(io_call::sync) != 0) {
        return -1;
    }
    return ::fsync(fd);
}

int file_rename(const std::string& from, const std::string& to) {
    if (fault_for(io_call::rename) != 0) {
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}
