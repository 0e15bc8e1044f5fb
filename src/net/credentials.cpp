// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/credentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Turns a small private file into a user name and password. The path is opened first, and the
// file's kind, mode and contents are then all taken from that one descriptor, which is closed
// before any return that follows. The text goes through the parser, which needs no file and fills
// the result only when the line is well formed.
constexpr std::size_t MAX_FILE_SIZE = 4096;

// Text without a newline is taken whole, since find then gives npos; later lines are ignored. A
// trailing carriage return is cut, or it would become part of the password.
std::string first_line(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// The buffer holds one byte more than the limit, so an oversized file shows itself: 4096 bytes
// pass, a 4097th makes the result false. Short reads are added up and an interrupted one is
// repeated.
bool read_small_file(int fd, std::string& text) {
    char buffer[MAX_FILE_SIZE + 1];
    std::size_t length = 0;
    while (length < sizeof buffer) {
        const ssize_t got = ::read(fd, buffer + length, sizeof buffer - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        length += static_cast<std::size_t>(got);
    }
    text.assign(buffer, length);
    return length <= MAX_FILE_SIZE;
}

}  // namespace

bool read_credentials(const std::string& path, mqtt_credentials& out, std::string& error) {
    // Opened without waiting: a FIFO would block here until a writer came.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the credentials file " + path + ": " + std::strerror(errno);
        return false;
    }
    // The check is made on the open file, so the file read is the file checked.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "the credentials file " + path + " is not a regular file";
        return false;
    }
    // Written by others, it could point the station at their broker.
    if ((info.st_mode & (S_IRGRP | S_IROTH | S_IWGRP | S_IWOTH)) != 0) {
        ::close(fd);
        // Reading is named first when both apply: mode 0666 says "read", mode 0620 says "changed".
        const bool readable = (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
        error = "the credentials file " + path + " may be " + (readable ? "read" : "changed") +
                " by others: refused (make it private with chmod 600 " + path + ")";
        return false;
    }
    std::string text;
    const bool small = read_small_file(fd, text);
    ::close(fd);
    if (!small || !parse_credentials(text, out)) {
        error = "the credentials file " + path + " does not hold one line user:password";
        return false;
    }
    return true;
}

// The first colon separates, so a password may hold more of them: "ops:a:b" gives user "ops" and
// password "a:b". An empty user is refused, an empty password is accepted.
bool parse_credentials(const std::string& text, mqtt_credentials& out) {
    const std::string line = first_line(text);
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    out.user = line.substr(0, colon);
    out.password = line.substr(colon + 1);
    return true;
}
