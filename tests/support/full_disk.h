// SPDX-License-Identifier: GPL-3.0-or-later
// A directory on a file system with no room left, for the tests of a full
// settings disk. The test process enters a user and mount namespace of its
// own (as an unprivileged user may) and mounts a small tmpfs there, which the
// test fills once its files are in place; nothing outside the process sees it.
// Where namespaces are not allowed, the process's file-size limit is set to
// nothing instead, which fails every write the same way (as "File too large").
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class full_disk {
public:
    // Mounts the tmpfs on `directory` (which must exist).
    explicit full_disk(const std::filesystem::path& directory) : directory_(directory) {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return;
        }
        write_file("/proc/self/setgroups", "deny");
        write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        mounted_ =
            mount("zanvik-full", directory.c_str(), "tmpfs", 0, "size=64k,nr_inodes=32") == 0;
    }
    ~full_disk() {
        if (limited_) {
            setrlimit(RLIMIT_FSIZE, &old_limit_);
            std::signal(SIGXFSZ, SIG_DFL);
        }
        if (mounted_) {
            umount(directory_.c_str());
        }
    }
    full_disk(const full_disk&) = delete;
    full_disk& operator=(const full_disk&) = delete;

    bool real() const { return mounted_; }

    // Takes the last free byte: from now on no file there can grow or be made.
    void fill() {
        if (!mounted_) {
            limit_file_size();
            return;
        }
        std::vector<char> chunk(4096, 'x');
        const int fd = open((directory_ / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        while (fd >= 0 && write(fd, chunk.data(), chunk.size()) > 0) {
        }
        for (char byte = 'x'; fd >= 0 && write(fd, &byte, 1) > 0;) {
        }
        if (fd >= 0) {
            close(fd);
        }
        // Every inode too, so not even an empty temporary file can be made.
        for (int i = 0; std::ofstream(directory_ / ("inode-" + std::to_string(i))); ++i) {
        }
    }

private:
    static void write_file(const char* path, const std::string& text) {
        std::ofstream(path) << text;
    }
    void limit_file_size() {
        getrlimit(RLIMIT_FSIZE, &old_limit_);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = old_limit_;
        none.rlim_cur = 0;
        limited_ = setrlimit(RLIMIT_FSIZE, &none) == 0;
    }

    std::filesystem::path directory_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit old_limit_{};
};
