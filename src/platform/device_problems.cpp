// SPDX-License-Identifier: GPL-3.0-or-later
// A device's group decides who may open it (on Debian serial adapters belong
// to "dialout"), so the advice names that group. A user added to the group
// gains it only at the next login, which catches many newcomers out.
#include "platform/device_problems.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

bool process_has_group(gid_t group) {
    if (getegid() == group) {
        return true;
    }
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    const int got = count > 0 ? getgroups(count, groups.data()) : 0;
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<std::size_t>(i)] == group) {
            return true;
        }
    }
    return false;
}

bool user_listed_in(const struct group& entry) {
    const struct passwd* user = getpwuid(geteuid());
    if (user == nullptr || entry.gr_mem == nullptr) {
        return false;
    }
    for (char** member = entry.gr_mem; *member != nullptr; ++member) {
        if (std::strcmp(*member, user->pw_name) == 0) {
            return true;
        }
    }
    return false;
}

// Which group to join, when joining one would help: the device's group, if
// that group may read and write it and is not root's own.
std::string permission_advice(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || info.st_gid == 0 ||
        (info.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) {
        return "";
    }
    const struct group* entry = getgrgid(info.st_gid);
    if (entry == nullptr) {
        return "";
    }
    const std::string name = entry->gr_name;
    if (!process_has_group(info.st_gid) && user_listed_in(*entry)) {
        return ": log out and in again to use your " + name + " group";
    }
    return ": add yourself to the " + name + " group";
}

}  // namespace

std::string device_problem(const std::string& path, int os_error) {
    switch (os_error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return "does not exist";
        case EACCES:
        case EPERM:
            return "Permission denied" + permission_advice(path);
        case EBUSY:
        case EWOULDBLOCK:
            return "is in use by another program";
        case ENOTTY:
            return "is not a serial device";
        default:
            return std::strerror(os_error);
    }
}

std::string device_problem_line(const std::string& path, int os_error) {
    const std::string problem = device_problem(path, os_error);
    // "does not exist" reads on from the name; "Permission denied" stands apart.
    const bool reads_on = !problem.empty() && problem[0] >= 'a' && problem[0] <= 'z';
    return path + (reads_on ? " " : ": ") + problem;
}
