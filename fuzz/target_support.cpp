// SPDX-License-Identifier: GPL-3.0-or-later
#include "target_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "common/app_windows.h"
#include "common/block.h"
#include "intake/routed_block_hook.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/main_window.h"

namespace fuzz {

namespace {

// The scratch directory of this process; removed at exit by the one instance.
struct scratch {
    std::string path;
    scratch() {
        struct stat info {};
        const char* tmp = std::getenv("TMPDIR");
        // /dev/shm is taken only when it exists and is a directory. Otherwise TMPDIR decides, and
        // an unset or empty TMPDIR falls through to /tmp.
        const std::string base = ::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode)
                                     ? "/dev/shm"
                                     : (tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
        std::string pattern = base + "/zanvik-fuzz.XXXXXX";
        // mkdtemp replaces the six X characters inside the string it is given, so the name is
        // copied to path only after the call.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("zanvik fuzz: mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    ~scratch() { remove_tree(path); }
};

}  // namespace

const std::string& scratch_directory() {
    static const scratch directory;
    return directory.path;
}

namespace {

bool is_directory_entry(int dir_fd, const dirent64& entry) {
    // The entry type from the listing saves a stat per entry, but some file systems report
    // DT_UNKNOWN and need one. AT_SYMLINK_NOFOLLOW makes a link to a directory count as no
    // directory, so the link itself is unlinked and its target is left alone.
    if (entry.d_type != DT_UNKNOWN) {
        return entry.d_type == DT_DIR;
    }
    struct stat info {};
    return ::fstatat(dir_fd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(info.st_mode);
}

// Removes what the directory holds, depth first, reading its entries into
// a buffer on the stack: opendir's buffer (32 KB from the heap, fresh pages
// under the sanitizer's quarantine) for each directory of each input would
// be a good share of a short target's time. False when an entry stays.
bool empty_directory(int dir_fd) {
    // The entries are read in place as dirent64 records, hence the alignment. Each level of
    // nesting holds its own 4096 bytes on the stack.
    alignas(dirent64) char buffer[4096];
    bool removed_all = true;
    for (bool removed_any = true; removed_any;) {
        // Entries removed during a listing may hide others: listed again
        // until a pass removes nothing.
        removed_any = false;
        ::lseek(dir_fd, 0, SEEK_SET);
        // Only the last pass decides the result: an entry that would not go in one pass may go in
        // the next. With two plain files, the first pass removes both, the second finds only "."
        // and "..", removes nothing and ends the loop with true.
        removed_all = true;
        for (ssize_t got; (got = ::getdents64(dir_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto& entry = *reinterpret_cast<const dirent64*>(buffer + at);
                // Records vary in length, so the offset moves by d_reclen. It moves before the "."
                // and ".." test, because the continue there would otherwise read the same record
                // for ever.
                at += entry.d_reclen;
                const std::string_view name = entry.d_name;
                if (name == "." || name == "..") {
                    continue;
                }
                const bool directory = is_directory_entry(dir_fd, entry);
                if (directory) {
                    const int sub = ::openat(dir_fd, entry.d_name,
                                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (sub >= 0) {
                        // The result can be ignored: a subdirectory that still holds something
                        // makes the unlinkat below fail, which clears removed_all here.
                        empty_directory(sub);
                        ::close(sub);
                    }
                }
                if (::unlinkat(dir_fd, entry.d_name, directory ? AT_REMOVEDIR : 0) == 0) {
                    removed_any = true;
                } else {
                    removed_all = false;
                }
            }
        }
    }
    return removed_all;
}

}  // namespace

// The same name gives the same path on each call, so a second call empties what the first caller
// put there. The open fails for a missing path, a plain file or a symbolic link, and those go the
// slower way through remove_tree.
std::string fresh_directory(const std::string& name) {
    const std::string path = scratch_directory() + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        // Emptied where it is; made anew only when something would not go.
        const bool emptied = empty_directory(fd);
        ::close(fd);
        if (emptied) {
            return path;
        }
    }
    remove_tree(path);
    std::filesystem::create_directories(path);
    return path;
}

void remove_tree(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        const bool emptied = empty_directory(fd);
        ::close(fd);
        if (emptied && ::rmdir(path.c_str()) == 0) {
            return;
        }
    }
    // This also takes what the open above refuses, such as a plain file or a link, and a missing
    // path is no error. The error_code form reports a failure there instead of throwing, which
    // matters because the destructor of scratch calls this function.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void end_run() {
    reset_app_state();
}

void fresh_state() {
    // The state is reset before the settings directory is emptied, so nothing of the last input is
    // still in use when its files go.
    reset_app_state();
    set_profile_directory(fresh_directory("config"));
}

std::shared_ptr<memory_comm_device> start_application(headless_host& host) {
    host.set_dispatcher(handle_loop_message);
    auto modem = std::make_shared<memory_comm_device>();
    attach_memory_device("COM2", modem);
    // The order within the condition counts: windows.control_panel is looked at only after
    // start_zanvik has returned true. The dispatcher and the COM2 device are set up beforehand,
    // since the start already relies on them.
    check(start_zanvik() && windows.control_panel != 0, "the application starts");
    host.pump();
    return modem;
}

std::shared_ptr<memory_comm_device> start_fresh_application(
    headless_host& host, const std::function<void()>& before_start) {
    fresh_state();
    remove_all_routed_block_listeners();
    // The callback runs between two fixed points: after fresh_state, which would wipe any settings
    // it wrote, and before the start, which reads them. The default argument is an empty function,
    // and calling that would throw.
    if (before_start) {
        before_start();
    }
    return start_application(host);
}

void end_application_run(headless_host& host) {
    remove_all_routed_block_listeners();
    host.surface.clear();
    host.message_boxes.clear();
    end_run();
}

int pipe_holding(const std::string& bytes) {
    int fds[2];
    check(::pipe(fds) == 0, "a pipe is made");
    ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    // Nobody reads yet, so a write larger than the pipe's buffer would block here instead of
    // returning short. The caller owns the descriptor returned and has to close it.
    check(::write(fds[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
          "the bytes fit in the pipe");
    ::close(fds[1]);
    return fds[0];
}

run_output capture(const std::function<int(std::FILE* out, std::FILE* err)>& part) {
    char* out_bytes = nullptr;
    char* err_bytes = nullptr;
    std::size_t out_size = 0;
    std::size_t err_size = 0;
    std::FILE* out = ::open_memstream(&out_bytes, &out_size);
    std::FILE* err = ::open_memstream(&err_bytes, &err_size);
    check(out != nullptr && err != nullptr, "the run's output streams open");
    run_output result;
    result.status = part(out, err);
    // open_memstream brings the pointer and the size up to date only on a flush or close, so both
    // streams are closed before the bytes are copied. The buffers then belong to this function and
    // are freed below. Copying by size keeps zero bytes in the output.
    std::fclose(out);
    std::fclose(err);
    result.out.assign(out_bytes, out_size);
    result.err.assign(err_bytes, err_size);
    std::free(out_bytes);
    std::free(err_bytes);
    return result;
}

void temporary_files_in_scratch() {
    ::setenv("TMPDIR", scratch_directory().c_str(), 1);
}

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "zanvik fuzz: broken: %s\n", what);
        std::abort();
    }
}

void check(bool condition, const std::string& what) {
    check(condition, what.c_str());
}

std::uint16_t block_crc(const std::uint8_t* bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < DATA_BLOCK_SIZE; ++i) {
        // Each byte enters at the top of the register and is shifted out highest bit first. With a
        // first byte of 0x00 the register stays 0xFFFF; its top bit is set, so the first step
        // shifts to 0xFFFE and XORs 0x1021, giving 0xEFDF. The casts drop the bit shifted past 16.
        crc ^= static_cast<std::uint16_t>(bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) != 0 ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                      : static_cast<std::uint16_t>(crc << 1);
        }
    }
    return crc;
}

}  // namespace fuzz
