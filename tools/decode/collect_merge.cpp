#include "collect_merge.h"

#include <algorithm>

#include "common/block.h"
#include "common/block_types.h"

namespace {

// A housekeeping block (HOUSEKEEPING_TYPE) carries the spacecraft's time: no two are alike.

bool housekeeping(const std::string& bytes) {
    return !bytes.empty() && bytes[0] == HOUSEKEEPING_TYPE;
}
// A failed copy differs from its good copy in its damaged bytes only; the
// bound keeps a neighbouring block that differs more from passing for it.
constexpr std::size_t MAX_DAMAGED_BYTES = 64;

bool similar(const std::string& failed, const std::string& good) {
    const auto type = [](const std::string& bytes) {
        return static_cast<unsigned char>(bytes[0]) & ~BAD_CRC_FLAG;
    };
    if (failed.size() != good.size() || failed.empty() || type(failed) != type(good)) {
        return false;
    }
    std::size_t differing = 0;
    for (std::size_t i = 1; i < failed.size(); ++i) {
        differing += failed[i] != good[i] ? 1 : 0;
    }
    return differing <= MAX_DAMAGED_BYTES;
}

}  // namespace

block_merger::entry* block_merger::find(std::uint64_t id) {
    if (id < first_id_ || id - first_id_ >= entries_.size()) {
        return nullptr;
    }
    return &entries_[id - first_id_];
}

const block_merger::entry* block_merger::at_position(const std::string& station,
                                                     std::uint64_t position) {
    const auto found = streams_.find(station);
    if (found == streams_.end() || found->second.ids.empty()) {
        return nullptr;
    }
    const station_stream& stream = found->second;
    const entry* oldest = find(stream.ids.front());
    if (oldest == nullptr || position < oldest->position ||
        position - oldest->position >= stream.ids.size()) {
        return nullptr;
    }
    return find(stream.ids[position - oldest->position]);
}

// A block this station sent before, unchanged: sent again after a reconnection.
// Whether no station heard these bytes twice within the window.
bool block_merger::one_of_a_kind(const std::string& bytes) {
    const auto found = good_ids_.find(bytes);
    if (found == good_ids_.end()) {
        return false;
    }
    std::vector<const std::string*> stations;
    for (const std::uint64_t id : found->second) {
        const entry* copy = find(id);
        if (copy == nullptr) {
            continue;
        }
        for (const std::string* seen : stations) {
            if (*seen == copy->station) {
                return false;
            }
        }
        stations.push_back(&copy->station);
    }
    return true;
}

// Whether another station has heard these bytes.
bool block_merger::heard_elsewhere(const std::string& bytes, const std::string& station) {
    const auto found = good_ids_.find(bytes);
    if (found == good_ids_.end()) {
        return false;
    }
    return std::any_of(found->second.begin(), found->second.end(), [&](std::uint64_t id) {
        const entry* copy = find(id);
        return copy != nullptr && copy->station != station;
    });
}

// The last good housekeeping block before `block` at its station that
// another station has heard too: its copies mark the same place in every
// stream. (Text blocks repeat, so equal text is no landmark.)
const block_merger::entry* block_merger::anchor_of(const entry& block) {
    constexpr std::uint64_t MAX_BACK = 4096;
    for (std::uint64_t back = 1; back <= block.position && back <= MAX_BACK; ++back) {
        const entry* earlier = at_position(block.station, block.position - back);
        if (earlier == nullptr) {
            break;
        }
        if (earlier->good && housekeeping(earlier->bytes) &&
            heard_elsewhere(earlier->bytes, block.station) && one_of_a_kind(earlier->bytes)) {
            return earlier;
        }
    }
    return nullptr;
}

// What stands at the same place as `block` in the other stations' streams.
block_merger::match block_merger::aligned_copy(const entry& block) {
    const entry* anchor = anchor_of(block);
    if (anchor == nullptr) {
        return match::no_anchor;
    }
    const std::uint64_t distance = block.position - anchor->position;
    match result = match::none;
    for (const std::uint64_t other_id : good_ids_[anchor->bytes]) {
        const entry* other = find(other_id);
        if (other == nullptr || other->station == block.station) {
            continue;
        }
        const entry* copy = at_position(other->station, other->position + distance);
        if (copy == nullptr) {
            if (result == match::none) {
                result = match::unknown;  // that station has not come this far yet
            }
        } else if (block.good ? copy->bytes == block.bytes
                              : copy->good && similar(block.bytes, copy->bytes)) {
            return match::good_copy;
        } else if (!block.good && copy->result == outcome::kept &&
                   similar(block.bytes, copy->bytes)) {
            result = match::kept_copy;
        }
    }
    return result;
}

void block_merger::decide(std::uint64_t id, outcome result, std::vector<merge_decision>& out) {
    entry& block = *find(id);
    block.result = result;
    out.push_back({block.station, block.bytes, block.number, block.time, block.good,
                   result == outcome::kept});
}

// A failed block is a duplicate as soon as a good copy turns up; once it has
// waited its time it is kept, unless a failed copy of it is kept already.
void block_merger::settle_pending(merge_clock::time_point now, bool final,
                                  std::vector<merge_decision>& out) {
    std::vector<std::uint64_t> still;
    for (const std::uint64_t id : pending_) {
        const entry* block = find(id);
        if (block == nullptr) {
            continue;
        }
        const match found = aligned_copy(*block);
        const bool expired = final || now - block->arrival >= settings_.hold;
        if (found == match::good_copy) {
            decide(id, outcome::duplicate, out);
        } else if (expired) {
            decide(id, found == match::kept_copy ? outcome::duplicate : outcome::kept, out);
        } else {
            still.push_back(id);
        }
    }
    pending_ = std::move(still);
}

void block_merger::forget_old(merge_clock::time_point now) {
    while (!entries_.empty() &&
           (entries_.size() > settings_.max_remembered ||
            now - entries_.front().arrival > settings_.memory) &&
           entries_.front().result != outcome::pending) {
        const entry& old = entries_.front();
        if (--sendings_[old.sending] <= 0) {
            sendings_.erase(old.sending);
        }
        if (old.good) {
            auto found = good_ids_.find(old.bytes);
            if (found != good_ids_.end()) {
                std::erase(found->second, first_id_);
                if (found->second.empty()) {
                    good_ids_.erase(found);
                }
            }
        }
        station_stream& stream = streams_[old.station];
        if (!stream.ids.empty() && stream.ids.front() == first_id_) {
            stream.ids.pop_front();
        }
        entries_.pop_front();
        ++first_id_;
    }
}

void block_merger::add(const std::string& station, const std::string& bytes,
                       const std::string& number, const std::string& time,
                       merge_clock::time_point now, std::vector<merge_decision>& out) {
    forget_old(now);
    const bool good = !bytes.empty() && (static_cast<unsigned char>(bytes[0]) & BAD_CRC_FLAG) == 0;
    std::string sending = station + '\n' + number + '\n' + time;
    if (!number.empty() && sendings_.count(sending) != 0) {
        out.push_back({station, bytes, number, time, good, false});
        settle_pending(now, false, out);
        return;
    }
    ++sendings_[sending];
    station_stream& stream = streams_[station];
    const std::uint64_t id = first_id_ + entries_.size();
    entries_.push_back({station, stream.next_position++, bytes, good, outcome::pending, number,
                        time, now, std::move(sending)});
    stream.ids.push_back(id);
    if (good) {
        good_ids_[bytes].push_back(id);
        // Without a place to compare, only a housekeeping block is known to
        // be the same transmission as another station's equal bytes.
        const match found = aligned_copy(*find(id));
        const bool kept = found == match::no_anchor
                              ? !(housekeeping(bytes) && heard_elsewhere(bytes, station))
                              : found != match::good_copy;
        decide(id, kept ? outcome::kept : outcome::duplicate, out);
    } else {
        pending_.push_back(id);
    }
    settle_pending(now, false, out);
}

void block_merger::tick(merge_clock::time_point now, std::vector<merge_decision>& out) {
    settle_pending(now, false, out);
}

void block_merger::finish(std::vector<merge_decision>& out) {
    settle_pending(merge_clock::now(), true, out);
}
