#include "collect_merge.h"

#include <algorithm>

namespace {

constexpr unsigned char BAD_CRC_FLAG = 0x80;
// A failed copy differs from its good copy in its damaged bytes only.
constexpr std::size_t MAX_DAMAGED_BYTES = 128;

bool similar(const std::string& failed, const std::string& good) {
    if (failed.size() != good.size() || failed.empty() ||
        (failed[0] & ~BAD_CRC_FLAG) != (good[0] & ~BAD_CRC_FLAG)) {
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
void block_merger::count_good_copy(const std::string& station, const std::string& bytes,
                                   int change) {
    auto found = good_counts_.find(bytes);
    if (found == good_counts_.end()) {
        if (change < 0) {
            return;
        }
        found = good_counts_.emplace(bytes, std::unordered_map<std::string, int>()).first;
    }
    found->second[station] += change;
    if (found->second[station] <= 0) {
        found->second.erase(station);
        if (found->second.empty()) {
            good_counts_.erase(found);
        }
    }
}

bool block_merger::heard_most_often(const std::string& station, const std::string& bytes) {
    const auto& counts = good_counts_[bytes];
    const int mine = counts.count(station) != 0 ? counts.at(station) : 0;
    for (const auto& [other, count] : counts) {
        if (other != station && count >= mine) {
            return false;
        }
    }
    return true;
}

// Where the failed block `id` stands at the other stations.
block_merger::match block_merger::aligned_copy(std::uint64_t id) {
    const entry& failed = *find(id);
    // The station's last good block before this one, and how far back it lies.
    const entry* anchor = nullptr;
    for (std::uint64_t back = 1; back <= failed.position && anchor == nullptr; ++back) {
        const entry* earlier = at_position(failed.station, failed.position - back);
        if (earlier == nullptr) {
            break;
        }
        if (earlier->good) {
            anchor = earlier;
        }
    }
    if (anchor == nullptr) {
        return match::none;
    }
    const std::uint64_t distance = failed.position - anchor->position;
    match result = match::none;
    for (const std::uint64_t other_id : good_ids_[anchor->bytes]) {
        const entry* other = find(other_id);
        if (other == nullptr || other->station == failed.station) {
            continue;
        }
        const entry* copy = at_position(other->station, other->position + distance);
        if (copy == nullptr) {
            result = match::unknown;  // that station has not come this far yet
        } else if (similar(failed.bytes, copy->bytes)) {
            if (copy->good) {
                return match::good_copy;
            }
            if (copy->result == outcome::kept && result == match::none) {
                result = match::kept_copy;
            }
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
        const match found = aligned_copy(id);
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
            count_good_copy(old.station, old.bytes, -1);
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
    const bool good = !bytes.empty() && (bytes[0] & BAD_CRC_FLAG) == 0;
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
        count_good_copy(station, bytes, +1);
        decide(id, heard_most_often(station, bytes) ? outcome::kept : outcome::duplicate, out);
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
