// SPDX-License-Identifier: GPL-3.0-or-later
// Messages on standard error: one line each, naming the program.
#pragma once

#include <cstdio>
#include <string>

void report(std::FILE* err, const std::string& message);

// The reader of the output went away (`zanvik-decode T.DAT | head -1`): it
// took all it wanted, so the run ends quietly and well, as other tools do.
bool reader_went_away(int error);
