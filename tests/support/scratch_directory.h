// SPDX-License-Identifier: GPL-3.0-or-later
// A directory of the test's own, new and empty, under the system's temporary
// directory ($TMPDIR, else /tmp); it goes, with everything in it, when the
// object does. Made with mkdtemp, so tests running side by side never share one.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

// A new, empty directory there, which the caller removes: the name starts
// with `prefix` ("zanvik-spool"), then a unique part. Its real path, so that
// it compares with what the program finds.
inline std::filesystem::path make_scratch_directory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch directory " + pattern);
    }
    return std::filesystem::canonical(pattern);
}

class scratch_directory {
public:
    explicit scratch_directory(const std::string& prefix = "zanvik-test")
        : path_(make_scratch_directory(prefix)) {}
    ~scratch_directory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};
