// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/device_holders.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Written by set_lock_directory only.
std::string lock_directory = "/run/lock";

bool alive(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// LCK..ttyUSB0 holds the holder's PID, as text (or, from old programs, as a
// binary int); a stale file of a process that is gone holds nothing.
long lock_file_pid(const std::string& node) {
    std::ifstream in(lock_directory + "/LCK.." + base_name(node), std::ios::binary);
    if (!in) {
        return 0;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    long pid = 0;
    if (std::sscanf(text.c_str(), " %ld", &pid) == 1) {
        return pid;
    }
    if (text.size() == sizeof(int)) {
        int binary = 0;
        text.copy(reinterpret_cast<char*>(&binary), sizeof binary);
        return binary;
    }
    return 0;
}

// A line of /proc/locks: "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF"
// (the device as hexadecimal major:minor, and the inode).
long kernel_lock_pid(const struct stat& node) {
    std::ifstream in("/proc/locks");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, where;
        long pid = 0;
        if (!(fields >> number >> kind)) {
            continue;
        }
        if (kind == "->") {  // a process waiting for the lock
            continue;
        }
        if (!(fields >> mode >> access >> pid >> where)) {
            continue;
        }
        unsigned major_number = 0, minor_number = 0;
        unsigned long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%lu", &major_number, &minor_number, &inode) == 3 &&
            major(node.st_dev) == major_number && minor(node.st_dev) == minor_number &&
            node.st_ino == inode) {
            return pid;
        }
    }
    return 0;
}

}  // namespace

std::string device_holder(const std::string& path) {
    struct stat node {};
    if (::stat(path.c_str(), &node) != 0) {
        return "";
    }
    long pid = kernel_lock_pid(node);
    if (!alive(pid)) {
        pid = lock_file_pid(path);
    }
    return alive(pid) ? "PID " + std::to_string(pid) : "";
}

void set_lock_directory(const std::string& directory) {
    lock_directory = directory.empty() ? "/run/lock" : directory;
}
