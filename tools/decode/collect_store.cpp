// SPDX-License-Identifier: GPL-3.0-or-later
#include "collect_store.h"

// Sorts each heard block into its station's current stream and keeps one copy of each number
// there. add() finds or opens that stream, drops an exact repeat, opens another stream when the
// bytes differ, and only then stores the block in blocks_. The streams hold no blocks, only
// pointers to the nodes of blocks_, so forget() takes a block out of its stream before erasing it.
// Streams are never removed, which keeps the indexes in current_ valid.
collect_store::stream& collect_store::current_stream(const std::string& station) {
    const auto found = current_.find(station);
    if (found != current_.end()) {
        return streams_[found->second];
    }
    current_[station] = streams_.size();
    streams_.push_back({station, {}, 0, false});
    return streams_.back();
}

const stored_block* collect_store::add(const heard& block, collect_clock::time_point now,
                                       std::optional<missing_range>& missing) {
    missing.reset();
    stream* into = &current_stream(block.station);
    const std::uint64_t number = block.number.value_or(into->next);
    const auto held = into->by_number.find(number);
    if (held != into->by_number.end()) {
        if (held->second->bytes == block.bytes) {
            return nullptr;
        }
        // The old stream stays listed; only the station's entry goes, so the next lookup opens an
        // empty, unstarted stream.
        current_.erase(block.station);
        into = &current_stream(block.station);
    }
    // With 5 expected, block 8 reports 5 to 7 missing and moves next to 9. Block 6 arriving late
    // is then stored without a report and leaves next at 9. An unstarted stream reports nothing,
    // whatever its first number.
    if (into->started && number > into->next) {
        missing = missing_range{block.station, into->next, number - 1};
    }
    if (!into->started || number >= into->next) {
        into->next = number + 1;
        into->started = true;
    }
    stored_block& stored = blocks_[next_id_];
    stored.id = next_id_++;
    stored.bytes = block.bytes;
    stored.station = block.station;
    stored.number = number;
    stored.time = block.time;
    stored.arrival = now;
    into->by_number[number] = &stored;
    return &stored;
}

std::vector<station_stream> collect_store::streams() const {
    std::vector<station_stream> out;
    out.reserve(streams_.size());
    for (const stream& s : streams_) {
        station_stream view;
        view.blocks.reserve(s.by_number.size());
        for (const auto& [number, block] : s.by_number) {
            view.blocks.push_back(block);
        }
        out.push_back(std::move(view));
    }
    return out;
}

void collect_store::forget(const std::vector<const block_copy*>& copies) {
    for (const block_copy* copy : copies) {
        const auto found = blocks_.find(copy->id);
        if (found == blocks_.end()) {
            continue;
        }
        for (stream& s : streams_) {
            const auto held = s.by_number.find(found->second.number);
            if (held != s.by_number.end() && held->second == &found->second) {
                s.by_number.erase(held);
                break;
            }
        }
        blocks_.erase(found);
    }
}
