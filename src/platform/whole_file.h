// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file whole or not at all.
//
// `fill` writes the content into a temporary file beside `path` (by name: a
// picture writer opens it itself). Only when it succeeds and the data has
// reached the disk does the temporary file replace `path`; otherwise it is
// removed, and an existing file at `path` stays as it was. The reason for a
// failure is a short text ("Permission denied").
#pragma once

#include <functional>
#include <string>
#include <string_view>

using whole_file_filler = std::function<bool(const std::string& temporary, std::string& error)>;

bool write_whole_file(const std::string& path, const whole_file_filler& fill, std::string& error);

// A filler's work for content held in memory: `bytes` become the whole
// file at `path`. False with the reason ("No space left on device").
bool write_file_bytes(const std::string& path, std::string_view bytes, std::string& error);

// The directory a path names its file in ("." for a bare name).
std::string directory_of(const std::string& path);
