// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_view.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace {

// The views that exist, for the bus-error handler. One thread uses them, so
// a short fixed table is enough; a view that finds no free slot is not made.
constexpr int MAX_VIEWS = 8;
struct view_range {
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::size_t> size{0};
};
view_range views[MAX_VIEWS];
struct sigaction previous_bus_action;
bool handler_installed = false;

// A page of a view past the file's end: zeros are mapped over the rest of
// that view, and the read that faulted is made again. Anything else is not
// ours, and goes to the action that was there before.
void on_bus_error(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    for (view_range& v : views) {
        const std::uintptr_t start = v.start.load();
        const std::size_t size = v.size.load();
        if (start != 0 && address >= start && address < start + size) {
            const std::uintptr_t from = address / page * page;
            mmap(reinterpret_cast<void*>(from), start + size - from, PROT_READ,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
            return;
        }
    }
    if (previous_bus_action.sa_flags & SA_SIGINFO) {
        previous_bus_action.sa_sigaction(signal, info, context);
    } else if (previous_bus_action.sa_handler != SIG_IGN &&
               previous_bus_action.sa_handler != SIG_DFL) {
        previous_bus_action.sa_handler(signal);
    } else {
        ::signal(SIGBUS, SIG_DFL);
        ::raise(SIGBUS);
    }
}

void install_handler() {
    if (handler_installed) {
        return;
    }
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    handler_installed = sigaction(SIGBUS, &action, &previous_bus_action) == 0;
}

view_range* free_slot() {
    for (view_range& v : views) {
        if (v.start.load() == 0) {
            return &v;
        }
    }
    return nullptr;
}

}  // namespace

file_view::file_view(std::FILE* file) {
    struct stat info {};
    if (file == nullptr || ::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        return;
    }
    const std::size_t size = static_cast<std::size_t>(info.st_size) / 512 * 512;
    install_handler();
    view_range* slot = free_slot();
    if (size == 0 || slot == nullptr || !handler_installed) {
        return;
    }
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, ::fileno(file), 0);
    if (data == MAP_FAILED) {
        return;
    }
    ::madvise(data, size, MADV_SEQUENTIAL);
    slot->size.store(size);
    slot->start.store(reinterpret_cast<std::uintptr_t>(data));
    data_ = static_cast<const std::uint8_t*>(data);
    size_ = size;
}

void file_view::release_before(std::size_t index) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t length = std::min(index * 512, size_) / page * page;
    // Only what was not given back before: a long scan asks again and again.
    if (data_ != nullptr && length > released_) {
        ::madvise(const_cast<std::uint8_t*>(data_) + released_, length - released_, MADV_DONTNEED);
        released_ = length;
    }
}

file_view::~file_view() {
    if (data_ == nullptr) {
        return;
    }
    for (view_range& v : views) {
        if (v.start.load() == reinterpret_cast<std::uintptr_t>(data_)) {
            v.start.store(0);
            v.size.store(0);
        }
    }
    ::munmap(const_cast<std::uint8_t*>(data_), size_);
}
