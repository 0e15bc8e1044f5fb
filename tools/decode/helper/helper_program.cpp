// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_program.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Finds a companion program and replaces this process with it. The directory comes from the target
// of /proc/self/exe, cut at the last slash, so neither argv[0] nor PATH matters. From
// /usr/bin/tool it yields /usr/bin, and run_helper_program tries that directory first, then the
// libexec one reached through "..".
std::string own_directory() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return "";
    }
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

// As decode_report.h's report, which this small library does without.
void report(const std::string& message) {
    std::fprintf(stderr, "zanvik-decode: %s\n", message.c_str());
    std::fflush(stderr);
}

}  // namespace

int run_helper_program(const std::string& program, const char* const* argv,
                       const std::string& missing) {
    const std::string directory = own_directory();
    for (const std::string& candidate :
         {directory + "/" + program, directory + "/../" ZANVIK_LIBEXEC_SUBDIR "/" + program}) {
        // The first executable candidate decides. execv returns only on failure, so reaching the
        // next line means errno holds the reason.
        if (::access(candidate.c_str(), X_OK) == 0) {
            ::execv(candidate.c_str(), const_cast<char* const*>(argv));
            report("cannot run " + candidate + ": " + std::strerror(errno));
            return 1;
        }
    }
    report(missing);
    return 1;
}
