// SPDX-License-Identifier: GPL-3.0-or-later
// The access token of --serve-token FILE: read from a regular file that only
// its owner may read (refused otherwise: a token others can read protects
// nothing), its first line without surrounding blanks.
#pragma once

#include <string>
#include <string_view>

// False with a message when the file is unsafe, unreadable or empty.
bool read_serve_token(const std::string& path, std::string& token, std::string& error);
// Compares in time independent of where the texts differ.
bool same_token(std::string_view given, std::string_view token);
