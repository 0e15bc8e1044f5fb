// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/selection_paths.h"

#include <vector>

// Edits paths purely as text, without consulting the file system. resolve_typed_name uses
// go_to_parent to move the caller's directory for each leading "..", then joins directory and
// remainder without adding a "/", so the directory must already end in one.
void go_to_parent(std::string& directory) {
    if (directory.size() <= 1) {
        return;  // the root, or nothing
    }
    // Step back over the trailing "/" and clear up to the "/" before it.
    std::string::size_type cut = directory.find_last_of('/', directory.size() - 2);
    if (cut == std::string::npos) {
        return;
    }
    directory.erase(cut + 1);
}

void end_with_separator(std::string& directory) {
    if (directory.empty() || directory.back() != '/') {
        directory += '/';
    }
}

std::string resolve_typed_name(const std::string& typed, std::string& directory) {
    if (!typed.empty() && typed.front() == '/') {
        return typed;
    }
    std::string::size_type at = 0;
    while (at < typed.size()) {
        std::string::size_type end = typed.find('/', at);
        if (end == std::string::npos) {
            end = typed.size();
        }
        const std::string component = typed.substr(at, end - at);
        if (component == "..") {
            go_to_parent(directory);
        } else if (component != ".") {
            // The first ordinary name ends the walk, so a later ".." stays in the result: from
            // "/a/b/", "../c/../d" moves directory to "/a/" and returns "/a/c/../d".
            break;
        }
        // With no "/" left, at lands on the end of the text, so a bare ".." returns just the moved
        // directory.
        at = end < typed.size() ? end + 1 : end;
    }
    return directory + typed.substr(at);
}

std::string tidy_directory(const std::string& directory) {
    std::vector<std::string> names;
    std::string::size_type at = 0;
    while (at <= directory.size()) {
        std::string::size_type end = directory.find('/', at);
        if (end == std::string::npos) {
            end = directory.size();
        }
        const std::string name = directory.substr(at, end - at);
        // A ".." with no name before it is dropped, which keeps the result at or below the root:
        // "/../a//b/../c" becomes "/a/c/".
        if (name == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        at = end + 1;
    }
    std::string tidy = "/";
    for (const std::string& name : names) {
        tidy += name + "/";
    }
    return tidy;
}

std::string single_separators(const std::string& text) {
    std::string single;
    for (char c : text) {
        // Compares with the last character kept, not the last one read, so a run of any length
        // leaves one "/".
        if (c != '/' || single.empty() || single.back() != '/') {
            single += c;
        }
    }
    return single;
}

bool is_pattern(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

std::string file_name_part(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    // A path ending in "/" gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
