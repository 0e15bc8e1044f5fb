// SPDX-License-Identifier: GPL-3.0-or-later
// The collector's merge: three stations' streams of one pass, each with its
// own gaps (2 %) and damaged copies (10 %), merged at 2,000, 20,000 and
// 200,000 blocks a pass. The merge is O(n log n): ten times the blocks should
// cost a little over ten times the time (n log n predicts about 13 from
// 2,000 to 20,000 and 12 from 20,000 to 200,000); a quadratic merge would
// cost a hundred times. Prints each size's median time and the growth.
//
// The FILE argument is accepted as every benchmark's, and not read: the
// passes are made here, so that their gaps and damage are known.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "collect_merge.h"
#include "support/ratio_runner.h"

namespace {

struct pass_streams {
    std::vector<std::unique_ptr<block_copy>> copies;
    std::vector<std::size_t> index_of;  // each copy's block of the pass, by id
    std::vector<station_stream> streams;
    std::size_t heard = 0;  // blocks that at least one station heard
};

// A pass of housekeeping blocks with a bulletin every tenth block (the same
// few bulletins again and again), as three stations heard it.
pass_streams make_pass(std::size_t blocks) {
    std::mt19937 random(12345);
    std::vector<std::string> pass(blocks);
    for (std::size_t i = 0; i < blocks; ++i) {
        std::string bytes(512, static_cast<char>(i * 7));
        if (i % 10 == 9) {
            bytes[0] = 'K';
            bytes[1] = static_cast<char>('0' + i / 10 % 5);
        } else {
            bytes[0] = 'Q';
            // The spacecraft's time: a block a second from midnight of day 17000.
            bytes[489] = static_cast<char>(i % 60);
            bytes[490] = static_cast<char>(i / 60 % 60);
            bytes[491] = static_cast<char>(i / 3600 % 24);
            const std::size_t day = 17000 + i / 86400;
            bytes[492] = static_cast<char>(day & 0xFF);
            bytes[493] = static_cast<char>(day >> 8);
        }
        pass[i] = std::move(bytes);
    }
    pass_streams out;
    out.streams.resize(3);
    std::uint64_t id = 0;
    for (std::size_t i = 0; i < blocks; ++i) {
        bool heard = false;
        for (station_stream& stream : out.streams) {
            const unsigned roll = random() % 100;
            if (roll < 2) {
                continue;  // not heard
            }
            heard = true;
            out.index_of.push_back(i);
            auto copy = std::make_unique<block_copy>();
            copy->id = id++;
            copy->bytes = pass[i];
            if (roll < 12) {
                copy->bytes[0] = static_cast<char>(copy->bytes[0] | 0x80);
                copy->bytes[100 + random() % 400] ^= 0x21;
            }
            stream.blocks.push_back(copy.get());
            out.copies.push_back(std::move(copy));
        }
        out.heard += heard ? 1 : 0;
    }
    return out;
}

// Blocks that come after a later block of the pass.
std::size_t out_of_order(const pass_streams& pass, const std::vector<merged_block>& merged) {
    std::size_t count = 0;
    for (std::size_t k = 1; k < merged.size(); ++k) {
        count += pass.index_of[merged[k].best->id] < pass.index_of[merged[k - 1].best->id] ? 1 : 0;
    }
    return count;
}

double median_ms(const pass_streams& pass, int rounds, std::size_t& merged,
                 std::size_t& misplaced) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<merged_block> blocks = merge_streams(pass.streams);
        merged = blocks.size();
        misplaced = out_of_order(pass, blocks);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const bench_options options = parse_bench_options(argc, argv, "the collector's merge");
    const int rounds = std::max(1, std::min(options.rounds, 5));
    double previous = 0;
    std::size_t previous_blocks = 0;
    for (const std::size_t blocks : {2000u, 20000u, 200000u}) {
        const pass_streams pass = make_pass(blocks);
        std::size_t merged = 0;
        std::size_t misplaced = 0;
        const double ms = median_ms(pass, rounds, merged, misplaced);
        std::printf("merge of 3 stations' %zu-block passes (%zu copies): %.1f ms, %zu blocks out",
                    blocks, pass.copies.size(), ms, merged);
        if (previous > 0) {
            const double n_log_n = static_cast<double>(blocks) * std::log2(blocks) /
                                   (static_cast<double>(previous_blocks) *
                                    std::log2(static_cast<double>(previous_blocks)));
            std::printf("; growth x%.1f for 10x the blocks (n log n: x%.1f, n^2: x100)",
                        ms / previous, n_log_n);
        }
        // Each block heard once: more is a block written twice.
        std::printf(merged == pass.heard ? "; exact" : "; NOT EXACT: %zu blocks heard", pass.heard);
        // A block heard only by stations that missed its neighbour, where
        // the stations that heard the neighbour missed it: neither the bytes
        // nor any station's order tells which came first.
        std::printf(misplaced == 0 ? ", in pass order\n" : ", %zu blocks out of pass order\n",
                    misplaced);
        previous = ms;
        previous_blocks = blocks;
    }
    return 0;
}
