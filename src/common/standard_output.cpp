// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/standard_output.h"

#include <cerrno>
#include <cstring>

bool put_text(std::FILE* out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

int output_status(const char* program, std::FILE* out) {
    errno = 0;
    if (std::fflush(out) == 0 && std::ferror(out) == 0) {
        return 0;
    }
    // A write that failed earlier left its reason in errno only then; a
    // buffered one fails again on the flush, with its reason.
    const int reason = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "%s: cannot write the output: %s\n", program, std::strerror(reason));
    return 1;
}

int print_text(const char* program, const std::string& text) {
    if (!put_text(stdout, text)) {
        const int reason = errno != 0 ? errno : EIO;
        std::fprintf(stderr, "%s: cannot write the output: %s\n", program, std::strerror(reason));
        return 1;
    }
    return 0;
}
