// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode without Qt: a picture is painted by zanvik-decode-pictures.
#include <string>

#include "decode_pictures.h"
#include "helper_program.h"

namespace {

// Stands in for the picture writer in a build that paints nothing itself: the run is handed to the
// program named here, and a picture requested in this process fails with a reason.
constexpr const char* PICTURE_PROGRAM = "zanvik-decode-pictures";

}  // namespace

bool decode_pictures_here() {
    return false;
}

int run_picture_program(const char* const* argv) {
    return run_helper_program(PICTURE_PROGRAM, argv,
                              std::string("--png needs ") + PICTURE_PROGRAM +
                                  ", which is not installed (it comes with the zanvik package)");
}

void install_picture_writer(headless_host& host) {
    // The callback returns false and sets error, so the caller learns that no picture was written.
    host.pictures = [](hwnd, picture_format, const std::string&, std::string& error) {
        error = std::string("pictures are painted by ") + PICTURE_PROGRAM;
        return false;
    };
}
