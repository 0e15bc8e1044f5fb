// SPDX-License-Identifier: GPL-3.0-or-later
#include "collect_merge.h"

#include <algorithm>
#include <queue>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "common/block.h"
#include "common/block_types.h"

namespace {

constexpr unsigned char BAD_CRC = BAD_CRC_FLAG;
constexpr char HOUSEKEEPING = HOUSEKEEPING_TYPE;
constexpr std::size_t BLOCK_BYTES = DATA_BLOCK_SIZE;
// A failed copy differs from its good copy in its damaged bytes only; the
// bound keeps a neighbouring block that differs more from passing for it.
constexpr std::size_t MAX_DAMAGED_BYTES = 64;
// A gap is aligned with a full table up to this many cells, else greedily,
// looking this far ahead for a match.
constexpr std::size_t FULL_TABLE_CELLS = 1u << 14;
constexpr std::size_t GREEDY_LOOKAHEAD = 32;
// How many comparisons a block of a station that missed an anchor may cost
// while its gap is sought.
constexpr std::size_t SPAN_SEARCH_LIMIT = 256;

// The housekeeping frame's time stamp (as the graph reads it): seconds, minutes,
// hours and the day count (two bytes) at these offsets.
constexpr std::size_t SECONDS_AT = 489, MINUTES_AT = 490, HOURS_AT = 491, DAY_AT = 492;

char type_of(const block_copy& copy) {
    return copy.bytes.empty() ? '\0' : static_cast<char>(copy.bytes[0] & ~BAD_CRC);
}

std::uint32_t spacecraft_time(const std::string& bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const std::uint32_t day = at(DAY_AT) | (at(DAY_AT + 1) << 8);
    return day * 86400u + at(HOURS_AT) * 3600u + at(MINUTES_AT) * 60u + at(SECONDS_AT);
}

bool anchor_candidate(const block_copy& copy) {
    return copy.good() && copy.bytes.size() == BLOCK_BYTES && copy.bytes[0] == HOUSEKEEPING;
}

void add_copy(merged_block& block, const block_copy* copy) {
    block.copies.push_back(copy);
    const block_copy* best = block.best;
    if (best == nullptr || (copy->good() && !best->good()) ||
        (copy->good() == best->good() && copy->id < best->id)) {
        block.best = copy;
    }
}

merged_block single(const block_copy* copy) {
    merged_block block;
    add_copy(block, copy);
    return block;
}

// ---- Anchors: good housekeeping blocks, each one block of the pass.

struct anchor {
    merged_block block;
    std::uint32_t time = 0;
    std::vector<int> next;  // anchors some stream has right after this one
    int waiting_for = 0;    // anchors before it not yet placed
    int place = -1;         // its index in pass order
};

struct anchor_table {
    std::vector<anchor> anchors;
    // For each stream, each copy's anchor, or -1: found once, as hashing
    // 512 bytes is the merge's main cost.
    std::vector<std::vector<int>> of_copy;
};

// Bytes that occur twice in one stream are no landmark there: the station
// heard something else than one transmission, so they count as ordinary blocks.
anchor_table find_anchors(const std::vector<station_stream>& streams) {
    struct seen {
        std::size_t stream;
        bool repeated;
        int index;  // into `candidates`
    };
    std::unordered_map<std::string_view, seen> first;
    std::vector<std::vector<int>> candidate_of(streams.size());
    int candidates = 0;
    for (std::size_t s = 0; s < streams.size(); ++s) {
        candidate_of[s].assign(streams[s].blocks.size(), -1);
        for (std::size_t i = 0; i < streams[s].blocks.size(); ++i) {
            const block_copy* copy = streams[s].blocks[i];
            if (!anchor_candidate(*copy)) {
                continue;
            }
            const auto [it, added] = first.try_emplace(copy->bytes, seen{s, false, candidates});
            if (added) {
                ++candidates;
            } else if (it->second.stream == s) {
                it->second.repeated = true;
            }
            it->second.stream = s;
            candidate_of[s][i] = it->second.index;
        }
    }
    std::vector<bool> repeated(static_cast<std::size_t>(candidates), false);
    for (const auto& [bytes, entry] : first) {
        repeated[static_cast<std::size_t>(entry.index)] = entry.repeated;
    }
    anchor_table table;
    std::vector<int> anchor_of_candidate(static_cast<std::size_t>(candidates), -1);
    table.of_copy.resize(streams.size());
    for (std::size_t s = 0; s < streams.size(); ++s) {
        table.of_copy[s].assign(streams[s].blocks.size(), -1);
        for (std::size_t i = 0; i < streams[s].blocks.size(); ++i) {
            const int c = candidate_of[s][i];
            if (c < 0 || repeated[static_cast<std::size_t>(c)]) {
                continue;
            }
            int& a = anchor_of_candidate[static_cast<std::size_t>(c)];
            if (a < 0) {
                a = static_cast<int>(table.anchors.size());
                table.anchors.push_back({});
                table.anchors.back().time = spacecraft_time(streams[s].blocks[i]->bytes);
            }
            add_copy(table.anchors[static_cast<std::size_t>(a)].block, streams[s].blocks[i]);
            table.of_copy[s][i] = a;
        }
    }
    return table;
}

// Pass order: every stream's order of anchors, and the spacecraft's clock
// where the streams do not say (Kahn's order with a heap: O(a log a)).
std::vector<int> order_anchors(anchor_table& table, const std::vector<station_stream>& streams) {
    for (std::size_t s = 0; s < streams.size(); ++s) {
        int previous = -1;
        for (const int a : table.of_copy[s]) {
            if (a < 0) {
                continue;
            }
            if (previous >= 0 && previous != a) {
                table.anchors[static_cast<std::size_t>(previous)].next.push_back(a);
                ++table.anchors[static_cast<std::size_t>(a)].waiting_for;
            }
            previous = a;
        }
    }
    using key = std::tuple<std::uint32_t, std::uint64_t, int>;
    std::priority_queue<key, std::vector<key>, std::greater<>> ready;
    const auto key_of = [&](int a) {
        const anchor& x = table.anchors[static_cast<std::size_t>(a)];
        return key{x.time, x.block.best->id, a};
    };
    for (int a = 0; a < static_cast<int>(table.anchors.size()); ++a) {
        if (table.anchors[static_cast<std::size_t>(a)].waiting_for == 0) {
            ready.push(key_of(a));
        }
    }
    std::vector<int> order;
    while (order.size() < table.anchors.size()) {
        if (ready.empty()) {
            // Streams that disagree (a loop): the earliest of the rest goes next.
            int earliest = -1;
            for (int a = 0; a < static_cast<int>(table.anchors.size()); ++a) {
                if (table.anchors[static_cast<std::size_t>(a)].place < 0 &&
                    (earliest < 0 || key_of(a) < key_of(earliest))) {
                    earliest = a;
                }
            }
            table.anchors[static_cast<std::size_t>(earliest)].waiting_for = 0;
            ready.push(key_of(earliest));
        }
        const int a = std::get<2>(ready.top());
        ready.pop();
        anchor& x = table.anchors[static_cast<std::size_t>(a)];
        if (x.place >= 0) {
            continue;
        }
        x.place = static_cast<int>(order.size());
        order.push_back(a);
        for (const int n : x.next) {
            anchor& after = table.anchors[static_cast<std::size_t>(n)];
            if (after.place < 0 && --after.waiting_for == 0) {
                ready.push(key_of(n));
            }
        }
    }
    return order;
}

// ---- Gaps: what lies between two anchors in pass order.

using gap = std::vector<merged_block>;

// A stream's blocks between two anchors it heard: gaps `first` to `last`.
struct stream_run {
    int first = 0;
    int last = 0;
    std::vector<const block_copy*> blocks;
};

std::vector<stream_run> runs_of(const station_stream& stream, const std::vector<int>& anchor_of,
                                const anchor_table& table, int anchor_count) {
    std::vector<stream_run> runs;
    stream_run current;
    int previous = -1;
    for (std::size_t i = 0; i < stream.blocks.size(); ++i) {
        const block_copy* copy = stream.blocks[i];
        const int a = anchor_of[i];
        const int place = a < 0 ? -1 : table.anchors[static_cast<std::size_t>(a)].place;
        if (a >= 0 && place <= previous) {
            continue;  // an anchor this stream has out of order: a copy of it all the same
        }
        if (place < 0) {
            current.blocks.push_back(copy);
            continue;
        }
        current.first = previous + 1;
        current.last = place;
        runs.push_back(std::move(current));
        current = {};
        previous = place;
    }
    current.first = previous + 1;
    current.last = anchor_count;
    runs.push_back(std::move(current));
    return runs;
}

bool matches(const merged_block& block, const block_copy& copy) {
    return same_block(*block.best, copy);
}

// Lines `blocks` up with `into` as a longest common subsequence. A block
// of the run that the subsequence leaves out, while a block of `into` that
// it also left out is the same block, is that block's copy all the same:
// the two were heard in another order than `into` has them (one station
// heard X before Y, the run that placed them put Y first for want of
// knowing), and order_gap puts them right afterwards.
void align_full(gap& into, const std::vector<const block_copy*>& blocks) {
    const std::size_t m = into.size(), r = blocks.size();
    std::vector<std::uint16_t> table((m + 1) * (r + 1), 0);
    const auto cell = [&](std::size_t i, std::size_t j) -> std::uint16_t& {
        return table[i * (r + 1) + j];
    };
    for (std::size_t i = m; i-- > 0;) {
        for (std::size_t j = r; j-- > 0;) {
            cell(i, j) = matches(into[i], *blocks[j])
                             ? static_cast<std::uint16_t>(cell(i + 1, j + 1) + 1)
                             : std::max(cell(i + 1, j), cell(i, j + 1));
        }
    }
    enum class step { take, pair, insert };
    std::vector<step> steps;
    std::vector<bool> into_paired(m, false);
    std::vector<bool> block_paired(r, false);
    for (std::size_t i = 0, j = 0; i < m || j < r;) {
        if (i < m && j < r && matches(into[i], *blocks[j]) &&
            cell(i, j) == cell(i + 1, j + 1) + 1) {
            steps.push_back(step::pair);
            into_paired[i++] = true;
            block_paired[j++] = true;
        } else if (i < m && (j == r || cell(i + 1, j) >= cell(i, j + 1))) {
            steps.push_back(step::take);
            ++i;
        } else {
            steps.push_back(step::insert);
            ++j;
        }
    }
    std::vector<const block_copy*> late(m, nullptr);  // a copy heard out of `into`'s order
    for (std::size_t j = 0; j < r; ++j) {
        for (std::size_t i = 0; i < m && !block_paired[j]; ++i) {
            if (!into_paired[i] && matches(into[i], *blocks[j])) {
                late[i] = blocks[j];
                into_paired[i] = true;
                block_paired[j] = true;
            }
        }
    }
    gap merged;
    merged.reserve(m + r);
    std::size_t i = 0, j = 0;
    for (const step s : steps) {
        if (s == step::insert) {
            // Paired here means paired out of order: its copy joins `late`'s block.
            if (!block_paired[j]) {
                merged.push_back(single(blocks[j]));
            }
            ++j;
            continue;
        }
        if (late[i] != nullptr) {
            add_copy(into[i], late[i]);
        }
        if (s == step::pair) {
            add_copy(into[i], blocks[j++]);
        }
        merged.push_back(std::move(into[i++]));
    }
    into = std::move(merged);
}

// For large gaps: each block matches the next equal one a short way ahead.
void align_greedy(gap& into, const std::vector<const block_copy*>& blocks) {
    gap merged;
    merged.reserve(into.size() + blocks.size());
    std::size_t i = 0;
    for (const block_copy* copy : blocks) {
        std::size_t found = i;
        const std::size_t end = std::min(into.size(), i + GREEDY_LOOKAHEAD);
        while (found < end && !matches(into[found], *copy)) {
            ++found;
        }
        if (found == end) {
            merged.push_back(single(copy));
            continue;
        }
        for (; i < found; ++i) {
            merged.push_back(std::move(into[i]));
        }
        add_copy(into[i], copy);
        merged.push_back(std::move(into[i++]));
    }
    for (; i < into.size(); ++i) {
        merged.push_back(std::move(into[i]));
    }
    into = std::move(merged);
}

void align(gap& into, const std::vector<const block_copy*>& blocks) {
    if (blocks.empty()) {
        return;
    }
    if (into.size() * blocks.size() <= FULL_TABLE_CELLS) {
        align_full(into, blocks);
    } else {
        align_greedy(into, blocks);
    }
}

// The first gap from `from` to `last` that holds this block, or -1.
int gap_holding(const std::vector<gap>& gaps, int from, int last, const block_copy& copy) {
    std::size_t budget = SPAN_SEARCH_LIMIT;
    for (int g = from; g <= last; ++g) {
        for (const merged_block& block : gaps[static_cast<std::size_t>(g)]) {
            if (budget-- == 0) {
                return -1;
            }
            if (matches(block, copy)) {
                return g;
            }
        }
    }
    return -1;
}

// A failed housekeeping copy that resembles an anchor this run passed over.
int missed_anchor(anchor_table& table, const std::vector<int>& order, int from, int last,
                  const block_copy& copy) {
    if (copy.good() || type_of(copy) != HOUSEKEEPING) {
        return -1;
    }
    // Anchor k lies between gap k and gap k + 1.
    for (int k = from; k < last && k - from < static_cast<int>(GREEDY_LOOKAHEAD); ++k) {
        if (matches(
                table.anchors[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])].block,
                copy)) {
            return k;
        }
    }
    return -1;
}

// The gap from `from` to `last` where a housekeeping copy's spacecraft time
// puts it: before the first anchor that is later. -1 when the anchors there
// are not in time order (a clock reset), one has the same second, or they
// are too many to look through.
int gap_by_time(const anchor_table& table, const std::vector<int>& order, int from, int last,
                const block_copy& copy) {
    if (type_of(copy) != HOUSEKEEPING || copy.bytes.size() != BLOCK_BYTES ||
        last - from > static_cast<int>(SPAN_SEARCH_LIMIT)) {
        return -1;
    }
    const std::uint32_t time = spacecraft_time(copy.bytes);
    std::uint32_t previous = 0;
    int found = -1;
    for (int k = from; k < last; ++k) {
        const std::uint32_t t =
            table.anchors[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])].time;
        // Out of order (a clock reset), or the same second: time cannot tell.
        if (t < previous || t == time) {
            return -1;
        }
        previous = t;
        if (found < 0 && t > time) {
            found = k;
        }
    }
    return found < 0 ? last : found;
}

// A block of a run over several gaps that nothing placed yet: it may lie
// in any gap from `lo` to `hi` (between the blocks of its run that were
// placed). Its place is chosen once every run has been cut.
struct floating_block {
    const block_copy* copy = nullptr;
    std::size_t run = 0;
    int lo = 0;
    int hi = 0;
    const block_copy* next = nullptr;  // the run's next placed block, in gap `hi`
};

// A run over several gaps (its station missed an anchor) is cut where its
// blocks are found, each part aligned into its gap: a failed copy of a
// missed anchor joins it; another block goes to the first gap that holds the
// same block, or, a housekeeping block, where its time puts it. A block
// with neither waits in `floating`: another station that missed an anchor
// may hold it in a gap not yet filled.
void place_spanning_run(const stream_run& run, std::size_t run_index, std::vector<gap>& gaps,
                        anchor_table& table, const std::vector<int>& order,
                        std::vector<floating_block>& floating) {
    int cursor = run.first;
    std::vector<const block_copy*> part;
    const std::size_t waiting_from = floating.size();
    const auto flush = [&] {
        align(gaps[static_cast<std::size_t>(cursor)], part);
        part.clear();
    };
    const auto close_waiting = [&](int hi, const block_copy* next) {
        for (std::size_t f = waiting_from; f < floating.size(); ++f) {
            if (floating[f].next == nullptr && floating[f].hi < 0) {
                floating[f].hi = hi;
                floating[f].next = next;
            }
        }
    };
    for (const block_copy* copy : run.blocks) {
        const int k = missed_anchor(table, order, cursor, run.last, *copy);
        if (k >= 0) {
            flush();
            add_copy(
                table.anchors[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])].block,
                copy);
            close_waiting(k, nullptr);
            cursor = k + 1;
            continue;
        }
        // Another station's copy places it best; its own time (which the
        // damage may have hit) where no station has one.
        int g = gap_holding(gaps, cursor, run.last, *copy);
        if (g < 0) {
            g = gap_by_time(table, order, cursor, run.last, *copy);
        }
        if (g < 0) {
            floating.push_back({copy, run_index, cursor, -1, nullptr});
            continue;
        }
        if (g > cursor) {
            flush();
            cursor = g;
        }
        close_waiting(g, copy);
        part.push_back(copy);
    }
    flush();
    close_waiting(run.last, nullptr);
}

// Puts `copy` into gap `g`: with the block it matches, else before the
// block of its run that followed it (when that lies in `g`), else last.
void put_into_gap(gap& into, const floating_block& f) {
    for (merged_block& block : into) {
        if (matches(block, *f.copy)) {
            add_copy(block, f.copy);
            return;
        }
    }
    auto at = into.end();
    if (f.next != nullptr) {
        at = std::find_if(into.begin(), into.end(), [&](const merged_block& block) {
            return std::find(block.copies.begin(), block.copies.end(), f.next) !=
                   block.copies.end();
        });
    }
    into.insert(at, single(f.copy));
}

// The blocks that no gap held when their run was cut. In order of their
// earliest gap, each goes to the first gap of its range that holds the same
// block now, or else where the next waiting copy of it (from another
// station, whose range overlaps) may lie, or else to its earliest gap: so
// the same block at two stations that both missed an anchor is one block,
// whichever station was cut first. A run's blocks keep their order.
void place_floating(std::vector<floating_block>& floating, std::vector<gap>& gaps,
                    std::size_t run_count) {
    std::stable_sort(floating.begin(), floating.end(),
                     [](const floating_block& a, const floating_block& b) { return a.lo < b.lo; });
    std::vector<int> last_gap(run_count, 0);
    for (std::size_t i = 0; i < floating.size(); ++i) {
        const floating_block& f = floating[i];
        const int floor = std::max(f.lo, last_gap[f.run]);
        int g = gap_holding(gaps, floor, f.hi, *f.copy);
        // The latest gap that the ranges of all its waiting copies share.
        int shared = floor, shared_hi = f.hi;
        for (std::size_t j = i + 1; g < 0 && j < floating.size() && j - i <= SPAN_SEARCH_LIMIT &&
                                    floating[j].lo <= shared_hi;
             ++j) {
            const floating_block& other = floating[j];
            if (other.run != f.run && other.hi >= shared && same_block(*other.copy, *f.copy)) {
                shared = std::max(shared, other.lo);
                shared_hi = std::min(shared_hi, other.hi);
            }
        }
        if (g < 0) {
            g = shared;
        }
        g = std::clamp(g < 0 ? floor : g, f.lo, f.hi);
        last_gap[f.run] = g;
        put_into_gap(gaps[static_cast<std::size_t>(g)], f);
    }
}

// Where each copy stands: its stream and its place there.
struct stream_place {
    std::uint32_t stream = 0;
    std::uint32_t at = 0;
};
using places = std::unordered_map<const block_copy*, stream_place>;

// The blocks of one gap in an order that every station agrees with: a
// block that a station heard before another comes before it. Aligning the
// runs one after another cannot always see that (two runs that share no
// block leave their blocks' order open, and a third run decides it). Where
// no station orders two blocks they keep the order alignment gave; where
// stations disagree, the earlier of the blocks left goes next. O(c log c)
// in the gap's copies.
void order_gap(gap& blocks, const places& where) {
    if (blocks.size() < 2) {
        return;
    }
    struct heard {
        stream_place place;
        std::size_t block;
    };
    std::vector<heard> copies;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        for (const block_copy* copy : blocks[b].copies) {
            const auto found = where.find(copy);
            if (found != where.end()) {
                copies.push_back({found->second, b});
            }
        }
    }
    std::sort(copies.begin(), copies.end(), [](const heard& a, const heard& b) {
        return std::tie(a.place.stream, a.place.at) < std::tie(b.place.stream, b.place.at);
    });
    std::vector<std::vector<std::size_t>> after(blocks.size());
    std::vector<std::size_t> waiting(blocks.size(), 0);
    for (std::size_t k = 1; k < copies.size(); ++k) {
        if (copies[k].place.stream == copies[k - 1].place.stream &&
            copies[k].block != copies[k - 1].block) {
            after[copies[k - 1].block].push_back(copies[k].block);
            ++waiting[copies[k].block];
        }
    }
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (waiting[b] == 0) {
            ready.push(b);
        }
    }
    std::vector<bool> placed(blocks.size(), false);
    std::vector<std::size_t> order;
    std::size_t lowest_left = 0;
    while (order.size() < blocks.size()) {
        if (ready.empty()) {
            while (placed[lowest_left]) {
                ++lowest_left;
            }
            ready.push(lowest_left);  // a disagreement: the earliest left goes next
        }
        const std::size_t b = ready.top();
        ready.pop();
        if (placed[b]) {
            continue;
        }
        placed[b] = true;
        order.push_back(b);
        for (const std::size_t n : after[b]) {
            if (!placed[n] && --waiting[n] == 0) {
                ready.push(n);
            }
        }
    }
    gap sorted;
    sorted.reserve(blocks.size());
    for (const std::size_t b : order) {
        sorted.push_back(std::move(blocks[b]));
    }
    blocks = std::move(sorted);
}

}  // namespace

bool block_copy::good() const {
    return !bytes.empty() && (static_cast<unsigned char>(bytes[0]) & BAD_CRC) == 0;
}

bool same_block(const block_copy& a, const block_copy& b) {
    if (a.bytes.size() != b.bytes.size() || a.bytes.empty()) {
        return false;
    }
    if (a.good() && b.good()) {
        return a.bytes == b.bytes;
    }
    if (type_of(a) != type_of(b)) {
        return false;
    }
    const std::size_t limit = a.good() || b.good() ? MAX_DAMAGED_BYTES : 2 * MAX_DAMAGED_BYTES;
    std::size_t differing = 0;
    for (std::size_t i = 1; i < a.bytes.size(); ++i) {
        if (a.bytes[i] != b.bytes[i] && ++differing > limit) {
            return false;
        }
    }
    return true;
}

std::vector<merged_block> merge_streams(const std::vector<station_stream>& streams) {
    anchor_table table = find_anchors(streams);
    const std::vector<int> order = order_anchors(table, streams);
    const int anchor_count = static_cast<int>(order.size());
    std::vector<gap> gaps(order.size() + 1);
    std::vector<stream_run> spanning;
    // Runs that lie in one gap first: they place the blocks exactly, and
    // the runs of stations that missed an anchor are then fitted to them.
    // In each gap the longest run goes first: it orders the most blocks,
    // so a shorter run's blocks that match none of another short run's
    // still find their place between its.
    std::vector<std::vector<stream_run>> in_gap(gaps.size());
    for (std::size_t s = 0; s < streams.size(); ++s) {
        for (stream_run& run : runs_of(streams[s], table.of_copy[s], table, anchor_count)) {
            if (run.first != run.last) {
                spanning.push_back(std::move(run));
            } else if (!run.blocks.empty()) {
                in_gap[static_cast<std::size_t>(run.first)].push_back(std::move(run));
            }
        }
    }
    for (std::size_t g = 0; g < gaps.size(); ++g) {
        std::stable_sort(in_gap[g].begin(), in_gap[g].end(),
                         [](const stream_run& a, const stream_run& b) {
                             return a.blocks.size() > b.blocks.size();
                         });
        for (const stream_run& run : in_gap[g]) {
            align(gaps[g], run.blocks);
        }
    }
    std::vector<floating_block> floating;
    for (std::size_t r = 0; r < spanning.size(); ++r) {
        place_spanning_run(spanning[r], r, gaps, table, order, floating);
    }
    place_floating(floating, gaps, spanning.size());
    places where;
    for (std::size_t s = 0; s < streams.size(); ++s) {
        for (std::size_t i = 0; i < streams[s].blocks.size(); ++i) {
            where.emplace(streams[s].blocks[i], stream_place{static_cast<std::uint32_t>(s),
                                                             static_cast<std::uint32_t>(i)});
        }
    }
    for (gap& g : gaps) {
        order_gap(g, where);
    }
    std::vector<merged_block> merged;
    for (std::size_t g = 0; g < gaps.size(); ++g) {
        for (merged_block& block : gaps[g]) {
            merged.push_back(std::move(block));
        }
        if (g < order.size()) {
            merged.push_back(std::move(table.anchors[static_cast<std::size_t>(order[g])].block));
        }
    }
    return merged;
}
