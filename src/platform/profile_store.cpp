// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a profile file, and replacing it so that a crash leaves either the
// old or the new file, never a half-written one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/file_io.h"
#include "platform/profile.h"
#include "platform/whole_file.h"
#include "profile_internal.h"

namespace {

const std::string TOO_LARGE = "larger than " + std::to_string(PROFILE_MAX_BYTES >> 20) + " MB";

// The bytes of an open regular file, or nothing with the reason. At most one
// byte past the bound is read, so a file growing under the read is caught too.
std::optional<std::string> read_open_file(int fd, std::string& reason) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(info.st_size) > PROFILE_MAX_BYTES) {
        reason = TOO_LARGE;  // refused without reading a byte
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    while (bytes.size() <= PROFILE_MAX_BYTES) {
        const ssize_t got = file_read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            reason = std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    reason = TOO_LARGE;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> read_file(const std::string& path, std::string& reason) {
    // Opened without waiting: a FIFO would block here until a writer came.
    const int fd = file_open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    std::optional<std::string> bytes = read_open_file(fd, reason);
    ::close(fd);
    return bytes;
}

namespace {

bool make_directories(const std::string& directory) {
    struct stat info {};
    if (stat(directory.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const std::string parent = directory_of(directory);
    if (parent != directory && !make_directories(parent)) {
        return false;
    }
    // The configuration directory is private to the user.
    return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

// Replaces the target whole (see write_whole_file), inside a private
// configuration directory made on demand.
bool replace_file(const std::string& requested_path, const std::string& bytes, std::string& error) {
    std::string path = requested_path;
    // A symbolic link stays a link: the file it names is replaced.
    if (char* real = realpath(requested_path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    const std::string directory = directory_of(path);
    if (!make_directories(directory)) {
        error = std::strerror(errno);
        return false;
    }
    const bool replaced = write_whole_file(
        path,
        [&bytes](const std::string& temporary, std::string& fill_error) {
            return write_file_bytes(temporary, bytes, fill_error);
        },
        error);
    if (!replaced) {
        return false;
    }
    // The rename itself reaches the disk with the directory.
    const int dir_fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        fsync(dir_fd);
        close(dir_fd);
    }
    return true;
}
