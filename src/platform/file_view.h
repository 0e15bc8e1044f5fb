// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only view of an open file's whole 512-byte blocks in memory, for
// scans that read a long file from its start (the graph's listing and its
// extraction): the pages are the file system's own, so a scan neither copies
// the file nor moves the stream, and it costs little more than the bytes it
// looks at.
//
// A file that another program cuts short while it is viewed reads as zero
// bytes past its new end instead of ending the process: the view's pages
// beyond it are replaced with zeros the moment one is touched. A zero block
// is no telemetry block, so a scan passes over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class file_view {
public:
    // Views the whole blocks of the open file; empty when the file holds
    // none or cannot be mapped (a reader then falls back to reading it).
    explicit file_view(std::FILE* file);
    ~file_view();
    file_view(const file_view&) = delete;
    file_view& operator=(const file_view&) = delete;

    bool mapped() const { return data_ != nullptr; }
    std::size_t block_count() const { return size_ / 512; }
    const std::uint8_t* block(std::size_t index) const { return data_ + index * 512; }
    // Lets go of the pages before block `index`, which a scan has passed, so
    // that a scan's memory does not grow with the file (a later look at
    // them maps them in again from the file, and they then stay until the
    // view goes: each page is given back once, as a forward scan passes it).
    void release_before(std::size_t index);

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;  // bytes from the start given back already
};
