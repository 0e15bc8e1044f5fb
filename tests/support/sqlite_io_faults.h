// SPDX-License-Identifier: GPL-3.0-or-later
// SQLite's own file calls through the file calls' failures
// (platform/io_faults.h): SQLite's POSIX layer lets a program put its own
// function in place of each system call it makes (xSetSystemCall, the door
// SQLite's own I/O error tests use), so the archive's real writes, journal
// and all, meet the fault a test arms. A guard puts SQLite's calls back.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io_faults.h"

namespace sqlite_faults {

using pwrite_call = ssize_t (*)(int, const void*, size_t, off_t);
using write_call = ssize_t (*)(int, const void*, size_t);
using pread_call = ssize_t (*)(int, void*, size_t, off_t);

// Written by the guard while no database is open; read by the calls.
inline pwrite_call real_pwrite = nullptr;
inline pwrite_call real_pwrite64 = nullptr;
inline write_call real_write = nullptr;
inline pread_call real_pread = nullptr;
inline pread_call real_pread64 = nullptr;

// The fault's outcome for a call of `size` bytes: -1 with errno set, or the
// bytes to hand on (fewer for a short write).
inline bool failed(io_call call, size_t& size) {
    const int error = next_io_outcome(call, size);
    if (error != 0) {
        errno = error;
        return true;
    }
    return false;
}

inline ssize_t faulty_pwrite(int fd, const void* bytes, size_t size, off_t offset) {
    return failed(io_call::write, size) ? -1 : real_pwrite(fd, bytes, size, offset);
}
inline ssize_t faulty_pwrite64(int fd, const void* bytes, size_t size, off_t offset) {
    return failed(io_call::write, size) ? -1 : real_pwrite64(fd, bytes, size, offset);
}
inline ssize_t faulty_write(int fd, const void* bytes, size_t size) {
    return failed(io_call::write, size) ? -1 : real_write(fd, bytes, size);
}
inline ssize_t faulty_pread(int fd, void* bytes, size_t size, off_t offset) {
    size_t none = 0;
    return failed(io_call::read, none) ? -1 : real_pread(fd, bytes, size, offset);
}
inline ssize_t faulty_pread64(int fd, void* bytes, size_t size, off_t offset) {
    size_t none = 0;
    return failed(io_call::read, none) ? -1 : real_pread64(fd, bytes, size, offset);
}

class guard {
public:
    guard() {
        vfs_ = sqlite3_vfs_find(nullptr);
        take("pwrite", real_pwrite, faulty_pwrite);
        take("pwrite64", real_pwrite64, faulty_pwrite64);
        take("write", real_write, faulty_write);
        take("pread", real_pread, faulty_pread);
        take("pread64", real_pread64, faulty_pread64);
    }
    ~guard() { vfs_->xSetSystemCall(vfs_, nullptr, nullptr); }  // every call back
    guard(const guard&) = delete;
    guard& operator=(const guard&) = delete;

private:
    template <typename F>
    void take(const char* name, F& real, F faulty) {
        real = reinterpret_cast<F>(vfs_->xGetSystemCall(vfs_, name));
        if (real != nullptr) {
            vfs_->xSetSystemCall(vfs_, name, reinterpret_cast<sqlite3_syscall_ptr>(faulty));
        }
    }
    sqlite3_vfs* vfs_;
};

}  // namespace sqlite_faults
