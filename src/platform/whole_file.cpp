// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_io.h"

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // A slash at position 0 is the root itself, where substr(0, 0) would give an empty name:
    // "/a.txt" gives "/", "/tmp/a.txt" gives "/tmp".
    return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

std::string name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new, empty temporary file beside the target, with the permissions a new
// file gets (or the target's own, when it exists).
bool make_temporary(const std::string& path, std::string& temporary, std::string& error) {
    // "/tmp/a.txt" gives "/tmp/.a.txt.XXXXXX". Sharing the target's directory keeps the later
    // rename within one directory; the X's are replaced in place, so the pattern ends up as the
    // real name.
    std::string pattern = directory_of(path) + "/." + name_of(path) + ".XXXXXX";
    const int fd = file_make_temporary(pattern);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0) {
        fchmod(fd, existing.st_mode & 07777);
    } else {
        // umask returns the old mask only while setting a new one, so the old one is put back at
        // once. A mask of 022 gives 0644.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    close(fd);
    temporary = pattern;
    return true;
}

bool flush_to_disk(const std::string& file, std::string& error) {
    const int fd = file_open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0 || file_sync(fd) != 0) {
        error = std::strerror(errno);
        if (fd >= 0) {
            close(fd);
        }
        return false;
    }
    close(fd);
    return true;
}

}  // namespace

bool write_file_bytes(const std::string& path, std::string_view bytes, std::string& error) {
    const int fd = file_open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = file_write_all(fd, bytes.data(), bytes.size());
    // Saved before close, which may overwrite errno; the message below names the write's failure
    // first, then the close's.
    const int write_errno = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        error = std::strerror(written ? errno : write_errno);
        return false;
    }
    return true;
}

bool write_whole_file(const std::string& path, const whole_file_filler& fill, std::string& error) {
    struct stat target {};
    // A directory is refused before the filler does its work, since a file cannot be renamed over
    // it.
    if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        error = std::strerror(EISDIR);
        return false;
    }
    std::string temporary;
    if (!make_temporary(path, temporary, error)) {
        return false;
    }
    if (!fill(temporary, error) || !flush_to_disk(temporary, error)) {
        // A filler may return false without giving a reason; the caller still gets a text.
        if (error.empty()) {
            error = "the file could not be written";
        }
        unlink(temporary.c_str());
        return false;
    }
    // The rename swaps the new content in as one step, so the path names either the old file or
    // the complete new one.
    if (file_rename(temporary, path) != 0) {
        error = std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
