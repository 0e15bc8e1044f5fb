// SPDX-License-Identifier: GPL-3.0-or-later
// The merge of stations' streams, on streams made from the input: each
// operation puts a block (one of a few housekeeping and text blocks, maybe
// damaged) at a station, as the collector's store would take it.
//
// Promises checked: every copy lands in exactly one merged block; each
// merged block's best copy is one of its copies and is good whenever any
// of them is; the merge of the same streams is the same twice over.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <map>
#include <string>

#include "collect_merge.h"
#include "collect_store.h"
#include "target_support.h"

namespace {

std::string block_of(std::uint8_t kind, std::uint8_t damage) {
    std::string bytes(512, static_cast<char>(kind));
    bytes[0] = (kind & 1) != 0 ? 'Q' : static_cast<char>('K' + kind % 4);
    bytes[489] = static_cast<char>(kind);  // the spacecraft's seconds
    if ((damage & 0x80) != 0) {
        bytes[0] = static_cast<char>(bytes[0] | 0x80);
        bytes[1 + damage % 500] = static_cast<char>(bytes[1 + damage % 500] ^ 0x5A);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    collect_store store;
    std::size_t copies = 0;
    while (input.remaining_bytes() >= 3 && copies < 400) {
        const std::string station(1, static_cast<char>('a' + input.ConsumeIntegralInRange(0, 2)));
        const auto kind = input.ConsumeIntegralInRange<std::uint8_t>(0, 15);
        const auto damage = input.ConsumeIntegral<std::uint8_t>();
        const bool numbered = input.ConsumeBool();
        std::optional<std::uint64_t> number;
        if (numbered) {
            number = input.ConsumeIntegralInRange<std::uint64_t>(0, 64);
        }
        std::optional<missing_range> missing;
        if (store.add({station, number, "", block_of(kind, damage)}, collect_clock::now(),
                      missing) != nullptr) {
            ++copies;
        }
    }
    const std::vector<station_stream> streams = store.streams();
    const std::vector<merged_block> merged = merge_streams(streams);
    std::map<const block_copy*, int> seen;
    for (const merged_block& block : merged) {
        bool has_best = false;
        bool any_good = false;
        for (const block_copy* copy : block.copies) {
            ++seen[copy];
            has_best = has_best || copy == block.best;
            any_good = any_good || copy->good();
        }
        fuzz::check(has_best, "the best copy is one of the block's copies");
        fuzz::check(!any_good || block.best->good(), "a good copy is preferred");
    }
    fuzz::check(seen.size() == copies, "every copy is in the merge");
    for (const auto& [copy, count] : seen) {
        fuzz::check(count == 1, "a copy is in one merged block only");
    }
    const std::vector<merged_block> again = merge_streams(streams);
    fuzz::check(again.size() == merged.size(), "the merge is the same twice over");
    for (std::size_t i = 0; i < merged.size(); ++i) {
        fuzz::check(again[i].best == merged[i].best, "the merge is the same twice over");
    }
    return 0;
}
