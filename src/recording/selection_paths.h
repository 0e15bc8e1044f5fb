// SPDX-License-Identifier: GPL-3.0-or-later
// Path arithmetic of the file selection dialog, apart from the dialog so that
// it reads (and is tested) on its own. A directory here is absolute and ends in
// exactly one "/"; the root is "/".
#pragma once

#include <string>

// Removes the last directory name; the root stays the root.
void go_to_parent(std::string& directory);
// Appends "/" unless the text already ends in one.
void end_with_separator(std::string& directory);
// Resolves a typed name against `directory`: absolute texts are taken as typed;
// in a relative one, leading "." components are dropped and each leading ".."
// moves `directory` up (so the dialog really moves, even if it stays open);
// the first other component and all after it are kept as typed.
std::string resolve_typed_name(const std::string& typed, std::string& directory);
// A directory reached by a typed path, as the dialog shows it: runs of "/"
// become one, "." components go and each ".." takes the name before it away
// (never above the root), ending in exactly one "/".
std::string tidy_directory(const std::string& directory);
// Runs of "/" in a typed text become one ("sub//" is "sub/").
std::string single_separators(const std::string& text);
// True for a name with "*" or "?" in it.
bool is_pattern(const std::string& name);
// The part of a path after its last "/" (the whole path if it has none).
std::string file_name_part(const std::string& path);
