// SPDX-License-Identifier: GPL-3.0-or-later
// The check that a streaming floor is a floor: it writes, byte for byte,
// what the measured program writes. Both are run once into memory and
// compared before any timing.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// What `write` writes to the stream it is given.
std::string output_of(const std::function<void(std::FILE*)>& write);

// True when the two outputs are the same and not empty; otherwise tells on
// stderr that the floor writes other `what` than the tool, and where they part.
bool same_output(const std::string& tool, const std::string& floor, const std::string& what);
