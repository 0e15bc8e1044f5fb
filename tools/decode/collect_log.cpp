// SPDX-License-Identifier: GPL-3.0-or-later
#include "collect_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/block.h"

namespace {

// Keeps a file of whole blocks in two parts: a fixed head that is only counted, and a tail whose
// copies are known by id. Opening counts the blocks, read_tail moves the last of them from the
// head to the tail, update rewrites the tail from its first difference, and fix hands its front
// blocks back to the head. After each success the file should be fixed_ plus written_.size()
// blocks long. Writes loop because pwrite may store only part of the data or be interrupted.
bool write_at(int fd, const std::string& bytes, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            if (put == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

// An error is dropped here, so a caller that needs to know whether the data reached the disk must
// call close itself first.
merged_log::~merged_log() {
    std::string ignored;
    close(ignored);
}

bool merged_log::open(const std::string& path, std::uint64_t& cut_bytes, std::string& error) {
    cut_bytes = 0;
    // Opened without waiting, and only a regular file is taken: a FIFO or a
    // device would block the collector or swallow the blocks.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
        error = "cannot open the log file " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "cannot open the log file " + path + ": not a regular file";
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    path_ = path;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // With 512-byte blocks, a file of 1300 bytes has 2 whole blocks and 276 bytes to cut.
    cut_bytes = size % DATA_BLOCK_SIZE;
    fixed_ = size / DATA_BLOCK_SIZE;
    if (cut_bytes != 0 && ::ftruncate(fd_, static_cast<off_t>(fixed_ * DATA_BLOCK_SIZE)) != 0) {
        error =
            "cannot cut the partial block off the log file " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool merged_log::read_tail(std::size_t count, std::vector<std::string>& blocks,
                           std::string& error) {
    // A file shorter than asked for gives all the blocks it has.
    const std::uint64_t take = std::min<std::uint64_t>(count, fixed_);
    blocks.assign(take, std::string(DATA_BLOCK_SIZE, '\0'));
    for (std::uint64_t i = 0; i < take; ++i) {
        const std::uint64_t offset = (fixed_ - take + i) * DATA_BLOCK_SIZE;
        if (::pread(fd_, blocks[i].data(), DATA_BLOCK_SIZE, static_cast<off_t>(offset)) !=
            static_cast<ssize_t>(DATA_BLOCK_SIZE)) {
            error = "cannot read the log file " + path_ + ": " + std::strerror(errno);
            return false;
        }
    }
    // The counts change only after every read has succeeded, so a failed read leaves the split
    // between head and tail as it was.
    fixed_ -= take;
    written_.assign(take, UNKNOWN);
    return true;
}

void merged_log::adopt_tail(const std::vector<std::uint64_t>& ids) {
    // There must be one id for each block read back, or the list no longer agrees with the file's
    // length.
    written_ = ids;
}

bool merged_log::cut_to(std::uint64_t blocks) {
    // The count is relative to the tail; adding fixed_ keeps the head out of the cut.
    return ::ftruncate(fd_, static_cast<off_t>((fixed_ + blocks) * DATA_BLOCK_SIZE)) == 0;
}

bool merged_log::update(const std::vector<const block_copy*>& tail, std::string& error) {
    std::size_t first = 0;
    // With 5, 6, 7 written and 5, 9, 6, 7 wanted, this stops at 1 and the last three are written.
    while (first < tail.size() && first < written_.size() && written_[first] == tail[first]->id) {
        ++first;
    }
    // Both lengths must match: a tail that is only a shorter start of the written one still needs
    // the file cut.
    if (first == tail.size() && first == written_.size()) {
        return true;
    }
    std::string bytes;
    bytes.reserve((tail.size() - first) * DATA_BLOCK_SIZE);
    for (std::size_t i = first; i < tail.size(); ++i) {
        bytes += tail[i]->bytes;
    }
    const int saved = errno;
    // Cleared so that a failure message does not pick up an older error; the saved value is put
    // back on success.
    errno = 0;
    // Growing needs no separate step, as pwrite extends the file. If the tail only shrank, there
    // is nothing to write and just the cut is done.
    const bool ok = write_at(fd_, bytes, (fixed_ + first) * DATA_BLOCK_SIZE) &&
                    (tail.size() >= written_.size() || cut_to(tail.size()));
    if (!ok) {
        error = "cannot write the log " + path_ + ": " + std::strerror(errno);
        // What reached the file in whole blocks stands; the rest is cut off.
        struct stat info {};
        const std::uint64_t whole = ::fstat(fd_, &info) == 0
                                        ? static_cast<std::uint64_t>(info.st_size) / DATA_BLOCK_SIZE
                                        : 0;
        // The values are unsigned, so the comparison prevents a wrap when the file is shorter than
        // the head.
        const std::uint64_t kept = whole > fixed_ ? whole - fixed_ : 0;
        const std::uint64_t good = std::min<std::uint64_t>(kept, tail.size());
        [[maybe_unused]] const bool cut = cut_to(good);
        written_.resize(std::min<std::uint64_t>(first, good));
        for (std::size_t i = written_.size(); i < good; ++i) {
            written_.push_back(tail[i]->id);
        }
        return false;
    }
    errno = saved;
    written_.resize(first);
    for (std::size_t i = first; i < tail.size(); ++i) {
        written_.push_back(tail[i]->id);
    }
    return true;
}

void merged_log::fix(std::size_t count) {
    // The limit keeps the erase within the list. The file is not touched; blocks only move from
    // one count to the other.
    count = std::min(count, written_.size());
    fixed_ += count;
    written_.erase(written_.begin(), written_.begin() + static_cast<std::ptrdiff_t>(count));
}

bool merged_log::close(std::string& error) {
    if (fd_ < 0) {
        return true;
    }
    // fsync reports EINVAL for a file that does not support syncing, which is not counted as a
    // failed write.
    const bool ok = ::fsync(fd_) == 0 || errno == EINVAL;
    const bool closed = ::close(fd_) == 0;
    // Cleared whatever the result, so a second close does nothing and cannot hit a descriptor
    // number that has been reused.
    fd_ = -1;
    if (!ok || !closed) {
        error = "cannot write the log " + path_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
