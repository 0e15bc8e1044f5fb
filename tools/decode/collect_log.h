// SPDX-License-Identifier: GPL-3.0-or-later
// The collector's merged log: a file of whole blocks that holds the merge of
// what was heard. The blocks before the tail are fixed (no longer in memory);
// the tail is kept equal to the merge: where the merge changes (a late
// station's block, a good copy for a failed one) it is written again from the
// first block that changed, so the file stays in pass order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collect_merge.h"

class merged_log {
public:
    merged_log() = default;
    merged_log(const merged_log&) = delete;
    merged_log& operator=(const merged_log&) = delete;
    ~merged_log();

    // Opens (creating) the file; a partial block at its end, left by a run
    // that died mid-write, is cut off and its size given in `cut_bytes`.
    bool open(const std::string& path, std::uint64_t& cut_bytes, std::string& error);
    // The file's last `count` blocks (at most), which become the tail.
    bool read_tail(std::size_t count, std::vector<std::string>& blocks, std::string& error);
    // The copies that the tail read back holds, by id.
    void adopt_tail(const std::vector<std::uint64_t>& ids);
    // Makes the tail these copies' bytes, writing from the first copy that
    // differs from what the tail holds. On failure the file is cut back to
    // its whole blocks and `written()` says which of them hold what.
    bool update(const std::vector<const block_copy*>& tail, std::string& error);
    // The first `count` blocks of the tail no longer change.
    void fix(std::size_t count);
    // The copies in the tail as written.
    const std::vector<std::uint64_t>& written() const { return written_; }
    bool close(std::string& error);

    // Stands for a block that is in the tail but whose copy is not in memory.
    static constexpr std::uint64_t UNKNOWN = ~0ull;

private:
    bool cut_to(std::uint64_t blocks);

    int fd_ = -1;
    std::string path_;
    std::uint64_t fixed_ = 0;             // blocks before the tail
    std::vector<std::uint64_t> written_;  // the ids of the tail's copies
};
