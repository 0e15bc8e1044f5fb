// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode without Qt: a picture is painted by zanvik-decode-pictures,
// found beside the program (the build tree) or in the libexec directory of
// the same prefix (an install).
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "decode_pictures.h"
#include "decode_report.h"

namespace {

constexpr const char* PICTURE_PROGRAM = "zanvik-decode-pictures";

std::string own_directory() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return "";
    }
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

}  // namespace

bool decode_pictures_here() {
    return false;
}

int run_picture_program(const char* const* argv) {
    const std::string directory = own_directory();
    for (const std::string& candidate :
         {directory + "/" + PICTURE_PROGRAM,
          directory + "/../" ZANVIK_LIBEXEC_SUBDIR "/" + std::string(PICTURE_PROGRAM)}) {
        if (::access(candidate.c_str(), X_OK) == 0) {
            ::execv(candidate.c_str(), const_cast<char* const*>(argv));
            report(stderr, "cannot run " + candidate + ": " + std::strerror(errno));
            return 1;
        }
    }
    report(stderr, std::string("--png needs ") + PICTURE_PROGRAM +
                       ", which is not installed (it comes with the zanvik package)");
    return 1;
}

void install_picture_writer(headless_host& host) {
    host.pictures = [](hwnd, picture_format, const std::string&, std::string& error) {
        error = std::string("pictures are painted by ") + PICTURE_PROGRAM;
        return false;
    };
}
