// SPDX-License-Identifier: GPL-3.0-or-later
// The select-graph entry of a WOD block, "WOD Ch%s [%s]" of its channel field
// (bytes 59-62) and label (bytes 455-467), each ending early at a NUL byte.
//
// The dialog lists these texts and extraction finds the chosen set by building
// the same text from every block, so a short label or channel field, which
// moves the text's parts, still finds its block.
#pragma once

#include <cstdint>
#include <string>

std::string wod_entry_text(const std::uint8_t* block);
