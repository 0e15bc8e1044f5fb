// SPDX-License-Identifier: GPL-3.0-or-later
// The merge of several stations' streams of one pass into one sequence:
// each block of the pass once, in pass order, the good copy where any station
// has one. It is a pure function of the streams, so a station that comes
// late, or a pass published twice, changes the result only where it adds a
// block or a better copy; the collector (and the archive) store the streams
// as received and derive the merged log from them.
//
// What identifies the same block at two stations:
// - A good housekeeping block (`Q`) carries the spacecraft's time, so its 512
//   bytes occur once in a pass: equal bytes at two stations are the same
//   block. These are the anchors. Their order is what the streams say (each
//   station hears the spacecraft in order); where no stream orders two
//   anchors, the spacecraft time stamp in the block decides.
// - Every other block (text, whole-orbit data, a failed copy of anything)
//   lies in a gap between two consecutive anchors. A station that heard both
//   anchors of a gap puts its blocks there exactly. A station that missed an
//   anchor spans several gaps: each of its blocks goes to the first gap of
//   its span that holds the same block, or else to the earliest gap after
//   the blocks it follows. A failed housekeeping copy that resembles a
//   missed anchor is that anchor's copy.
// - Inside a gap the stations' runs are lined up as a longest common
//   subsequence: a bulletin that the spacecraft sent twice appears twice in
//   a station's run and so twice in the merge, while the same bulletin at
//   two stations is one block (so a repeat that no station heard twice
//   between the same two housekeeping blocks is one block: nothing in the
//   bytes tells two transmissions from one). Good copies match when their bytes are equal;
//   a failed copy matches a copy of the same type that differs from it in at
//   most a few dozen bytes (the damage). A copy that the subsequence leaves
//   out joins the same block all the same when that block is left out too
//   (heard in another order than the runs before it suggested).
// - Last, each gap is put in an order that every station agrees with (a
//   block a station heard before another comes first): two runs that share
//   no block leave their blocks' order open, and a third station may close it.
// - What no station orders stays open: a block heard only by stations that
//   missed its neighbour, while those that heard the neighbour missed it. A
//   text block carries no time, and a station's block numbers count the
//   blocks it heard, so neither the bytes nor any station's order says which
//   came first (a live station's time of reception could; a back-fill's is
//   the time it published); such a block goes to the earliest gap it may lie
//   in.
//
// Cost: hashing, the anchor order and each gap's final order are
// O(n log n); each gap's alignment is bounded (a full table for small gaps,
// a bounded greedy walk for large ones), so the whole merge is O(n log n) in
// the number of blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One block as a station sent it.
struct block_copy {
    std::uint64_t id = 0;  // unique, in order of arrival: the earlier good copy is the best
    std::string bytes;     // 512 bytes, bit 7 of byte 0 set when its CRC failed
    bool good() const;
};

// A station's blocks in its own order (its block numbers, ascending).
struct station_stream {
    std::vector<const block_copy*> blocks;
};

struct merged_block {
    const block_copy* best = nullptr;       // the copy the merged log holds
    std::vector<const block_copy*> copies;  // every copy of it, best included
};

std::vector<merged_block> merge_streams(const std::vector<station_stream>& streams);

// Whether two copies are the same block of the pass (equal when both are
// good; otherwise the same type and no more differing bytes than damage makes).
bool same_block(const block_copy& a, const block_copy& b);
