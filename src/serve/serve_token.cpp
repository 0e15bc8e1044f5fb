// SPDX-License-Identifier: GPL-3.0-or-later
#include "serve/serve_token.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Loads the access token from its file and compares a client's token with it. The file is opened
// once, and its kind, mode and size are checked on that descriptor before the read, so the file
// checked is the file read. The error text doubles as the result: it is cleared first, and the
// load succeeds only if it is still empty at the end.
constexpr std::size_t MAX_TOKEN_FILE = 4096;

// Cutting at either character handles CRLF files too: "  abc \r\nxyz" gives "abc". A blank first
// line gives "", whatever follows it.
std::string trimmed_first_line(std::string text) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) {
        text.resize(end);
    }
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

}  // namespace

bool read_serve_token(const std::string& path, std::string& token, std::string& error) {
    error.clear();
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps a FIFO
    // from holding up the open before the file's kind is checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the token file " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    std::string text;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "the token file " + path + " is not a regular file";
    } else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        // One group or other bit is enough: 0600 and 0400 pass, 0640 does not.
        error = "the token file " + path +
                " may be read or written by others: make it private (chmod 600)";
    } else if (info.st_size > static_cast<off_t>(MAX_TOKEN_FILE)) {
        error = "the token file " + path + " is larger than 4 KiB";
    } else {
        text.resize(MAX_TOKEN_FILE);
        const ssize_t got = ::read(fd, text.data(), text.size());
        // A failed read leaves the text empty and ends as "holds no token".
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        token = trimmed_first_line(text);
        if (token.empty()) {
            error = "the token file " + path + " holds no token";
        }
    }
    ::close(fd);
    return error.empty();
}

bool same_token(std::string_view given, std::string_view token) {
    unsigned char difference = given.size() == token.size() ? 0 : 1;
    // Runs over the whole token and gathers differences instead of returning at the first. The
    // length mark set above is never cleared, so "abcd" fails against "abc" though each compared
    // character matches.
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char c = i < given.size() ? given[i] : '\0';
        difference |= static_cast<unsigned char>(c ^ token[i]);
    }
    return difference == 0;
}
