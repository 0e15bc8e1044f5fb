// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/open_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "platform/file_io.h"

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
    std::setvbuf(file, nullptr, _IONBF, 0);
}

bool write_to_open_file(std::FILE* file, const void* bytes, std::size_t size) {
    return file != nullptr && file_write_all(::fileno(file), bytes, size);
}

void ignore_file_size_signal() {
    std::signal(SIGXFSZ, SIG_IGN);
}
