// SPDX-License-Identifier: GPL-3.0-or-later
// What --version prints in every program: its name and version, then the
// copyright and the licence, as GNU tools give them.
#pragma once

#include <string>

inline constexpr const char* ZANVIK_RELEASE = "1.0.0";

inline std::string version_text(const char* program) {
    return std::string(program) + " " + ZANVIK_RELEASE +
           "\n"
           "Copyright (C) 2026 The ZANVIK developers\n"
           "License GPL-3.0-or-later: GNU GPL version 3 or later "
           "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}
