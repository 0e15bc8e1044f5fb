// SPDX-License-Identifier: GPL-3.0-or-later
#include "log_blocks.h"

#include <cstdio>
#include <cstdlib>

// Loads a log into memory in file order, dropping a short tail, and picks housekeeping blocks out
// of such a list.
std::vector<log_block> read_log_blocks(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::vector<log_block> blocks;
    log_block block;
    while (std::fread(block.data(), 1, block.size(), in) == block.size()) {
        blocks.push_back(block);
    }
    std::fclose(in);
    return blocks;
}

std::vector<log_block> housekeeping_blocks(const std::vector<log_block>& blocks) {
    std::vector<log_block> kept;
    for (log_block block : blocks) {
        // Clearing the flag first lets flagged blocks match 'Q'; the loop variable is a copy, so
        // the caller's blocks keep theirs.
        block[0] &= 0x7F;
        if (block[0] == 'Q') {
            kept.push_back(block);
        }
    }
    return kept;
}
