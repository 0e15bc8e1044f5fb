// SPDX-License-Identifier: GPL-3.0-or-later
// The programs zanvik-decode hands a run to (decode_pictures.h,
// decode_services.h): found beside the program (the build tree) or in the
// libexec directory of the same prefix (an install).
#pragma once

#include <string>

// Runs `program` with `argv` in place of this process. Returns 1, with the
// reason reported, only when it cannot; `missing` says what needs it and
// where it comes from.
int run_helper_program(const std::string& program, const char* const* argv,
                       const std::string& missing);
