// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/working_directory.h"

#include "platform/file_system.h"

namespace {

bool has_drive_prefix(const std::string& directory) {
    return directory.size() >= 2 && directory[1] == ':';
}

}  // namespace

void set_zanvik_directory(const std::string& directory) {
    if (directory.empty() || has_drive_prefix(directory)) {
        return;
    }
    change_directory(directory);  // a failure is not reported: the run stays where it was
}
