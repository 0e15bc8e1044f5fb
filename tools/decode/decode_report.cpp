// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_report.h"

#include <cerrno>

void report(std::FILE* err, const std::string& message) {
    std::fprintf(err, "zanvik-decode: %s\n", message.c_str());
    std::fflush(err);
}

bool reader_went_away(int error) {
    // A write to a pipe whose reading end is closed fails with this error.
    return error == EPIPE;
}
