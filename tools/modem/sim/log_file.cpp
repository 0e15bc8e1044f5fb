// SPDX-License-Identifier: GPL-3.0-or-later
// Log files: the blocks, 512 bytes each, flag included, nothing else.
#include "sim/log_file.h"

#include <algorithm>
#include <cstdio>

#include "common/block.h"
#include "common/modems.h"

bool write_log_file(const std::string& path, std::span<const sim_block> blocks, bool append) {
    std::FILE* file = std::fopen(path.c_str(), append ? "ab" : "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = true;
    for (const sim_block& block : blocks) {
        ok = ok && std::fwrite(block.data(), block.size(), 1, file) == 1;
    }
    // A failed close can lose buffered blocks, so it counts as a failure too.
    return std::fclose(file) == 0 && ok;
}

bool log_record(const std::vector<std::uint8_t>& wire, modem_type modem, sim_block& record) {
    if (wire.size() < record.size()) {
        return false;
    }
    std::copy_n(wire.begin(), record.size(), record.begin());
    if (kind_of(modem).carries_crc &&
        (wire.size() < kind_of(modem).wire_length || !crc_block_ok(wire.data()))) {
        mark_failed(record);
    }
    return true;
}
