// SPDX-License-Identifier: GPL-3.0-or-later
#include "grown_logs.h"

#include <cstdio>
#include <cstring>

#include "common/block.h"
#include "graph/extraction.h"

namespace {

// Writes benchmark logs by cycling through the base blocks, changing a private copy of each block
// before it goes out. One writer stops after enough labelled WOD blocks, the other after a fixed
// number of blocks. Both return 0 on a failed open, write or close.
constexpr std::size_t LABEL_OFFSET = 455;
constexpr std::size_t LABEL_LENGTH = 13;
constexpr std::size_t CLOCK_OFFSET = 489;  // seconds, minutes, hours, day (16 bits)

bool is_good_wod(const log_block& block) {
    return !block_failed(block.data()) && is_wod_block(block.data());
}

void set_clock(log_block& block, std::size_t second) {
    block[CLOCK_OFFSET] = static_cast<std::uint8_t>(second % 60);
    block[CLOCK_OFFSET + 1] = static_cast<std::uint8_t>(second / 60 % 60);
    block[CLOCK_OFFSET + 2] = static_cast<std::uint8_t>(second / 3600 % 24);
    // The day is stored low byte first: second 90061 gives clock bytes 1, 1, 1 and day 17533
    // (0x447D), stored as 0x7D, 0x44.
    const std::size_t day = 17532 + second / 86400;  // from 2026-01-01
    block[CLOCK_OFFSET + 3] = static_cast<std::uint8_t>(day & 0xFF);
    block[CLOCK_OFFSET + 4] = static_cast<std::uint8_t>(day >> 8);
}

bool write_block(std::FILE* out, const log_block& block) {
    return std::fwrite(block.data(), 1, block.size(), out) == block.size();
}

}  // namespace

std::size_t write_wod_sets_log(const std::vector<log_block>& base, std::size_t sets,
                               const std::string& path) {
    bool any = false;
    for (const log_block& block : base) {
        any = any || is_good_wod(block);
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    // Without a good WOD block the loop below would never reach `sets`; this also rules out an
    // empty base, whose size is the divisor.
    if (!any || out == nullptr) {
        if (out != nullptr) {
            std::fclose(out);
        }
        return 0;
    }
    std::size_t written = 0, labelled = 0;
    bool ok = true;
    for (std::size_t i = 0; labelled < sets && ok; ++i, ++written) {
        log_block block = base[i % base.size()];
        if (is_good_wod(block)) {
            char label[32];
            // The modulo keeps the number to 12 digits, so the text fills exactly LABEL_LENGTH
            // bytes: S000000000000, then S000000000001. The terminating NUL is not copied.
            std::snprintf(label, sizeof label, "S%012zu", labelled++ % 1000000000000u);
            std::memcpy(block.data() + LABEL_OFFSET, label, LABEL_LENGTH);
        }
        ok = write_block(out, block);
    }
    ok = std::fclose(out) == 0 && ok;
    return ok ? written : 0;
}

std::size_t write_housekeeping_log(const std::vector<log_block>& base, std::size_t count,
                                   const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || base.empty()) {
        if (out != nullptr) {
            std::fclose(out);
        }
        return 0;
    }
    std::size_t housekeeping = 0;
    bool ok = true;
    for (std::size_t i = 0; i < count && ok; ++i) {
        log_block block = base[i % base.size()];
        // The mask accepts blocks with the top bit set too. Only housekeeping blocks advance the
        // clock, so others leave no gap in the seconds.
        if ((block[0] & 0x7F) == 'Q') {
            set_clock(block, housekeeping++);
        }
        ok = write_block(out, block);
    }
    ok = std::fclose(out) == 0 && ok;
    return ok ? housekeeping : 0;
}
