// SPDX-License-Identifier: GPL-3.0-or-later
// The merge of stations' streams, as a table of passes: each row names the
// blocks of one pass that each station heard (and damaged), and the merged
// sequence that must come out. Notation: "3-7" blocks 3 to 7 of the pass,
// "9!" block 9 with its CRC failed (each station damages other bytes).
#include <gtest/gtest.h>

#include <sstream>

#include "collect_merge.h"

namespace {

// A housekeeping block, unique by its content (it carries the spacecraft's
// time), or a text block that the spacecraft may send more than once.
std::string housekeeping(int second) {
    std::string bytes(512, '\0');
    bytes[0] = 'Q';
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((second * 31 + static_cast<int>(i) * 7) & 0xFF);
    }
    // Seconds, minutes, hours and the day count, as the frame has them.
    bytes[489] = static_cast<char>(second % 60);
    bytes[490] = static_cast<char>(second / 60 % 60);
    bytes[491] = static_cast<char>(second / 3600);
    bytes[492] = bytes[493] = '\0';
    return bytes;
}

std::string bulletin(char type, int n) {
    std::string bytes(512, ' ');
    bytes[0] = type;
    const std::string text = "Bulletin " + std::to_string(n) + ": orbit plan";
    bytes.replace(1, text.size(), text);
    return bytes;
}

std::string damaged(std::string bytes, int station) {
    bytes[0] = static_cast<char>(bytes[0] | 0x80);
    for (int i = 0; i < 5; ++i) {
        const std::size_t at = static_cast<std::size_t>(40 + station * 50 + i * 3);
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    }
    return bytes;
}

// The pass: its blocks by index, written as letters: Q a housekeeping
// block, K/L a bulletin (the same letter and digit: the same bulletin).
std::vector<std::string> pass_of(const std::string& layout) {
    std::vector<std::string> pass;
    std::istringstream in(layout);
    std::string token;
    int second = 0;
    while (in >> token) {
        pass.push_back(token == "Q" ? housekeeping(second++) : bulletin(token[0], token[1] - '0'));
    }
    return pass;
}

struct heard_block {
    int index;
    bool failed;
};

std::vector<heard_block> parse_blocks(const std::string& text) {
    std::vector<heard_block> out;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        const bool failed = token.back() == '!';
        if (failed) {
            token.pop_back();
        }
        const std::size_t dash = token.find('-');
        const int first = std::stoi(token.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(token.substr(dash + 1));
        for (int i = first; i <= last; ++i) {
            out.push_back({i, failed});
        }
    }
    return out;
}

struct station_row {
    std::string blocks;
};

struct merge_case {
    const char* name;
    std::string pass;
    std::vector<std::string> stations;
    std::string merged;
    // Arrival: "interleaved" (block by block), or stations one after another.
    bool one_after_another = false;
};

// Merges a row and writes the outcome in the row's notation, one token a block.
std::string merge_row(const merge_case& row) {
    const std::vector<std::string> pass = pass_of(row.pass);
    std::vector<std::vector<heard_block>> heard;
    for (const std::string& s : row.stations) {
        heard.push_back(parse_blocks(s));
    }
    std::vector<std::unique_ptr<block_copy>> copies;
    std::vector<station_stream> streams(heard.size());
    std::map<const block_copy*, std::string> names;
    std::uint64_t id = 0;
    const auto take = [&](std::size_t s, const heard_block& h) {
        auto copy = std::make_unique<block_copy>();
        copy->id = id++;
        copy->bytes = h.failed
                          ? damaged(pass.at(static_cast<std::size_t>(h.index)), static_cast<int>(s))
                          : pass.at(static_cast<std::size_t>(h.index));
        names[copy.get()] = std::to_string(h.index) + (h.failed ? "!" : "");
        streams[s].blocks.push_back(copy.get());
        copies.push_back(std::move(copy));
    };
    std::vector<std::vector<const block_copy*>> order(heard.size());
    if (row.one_after_another) {
        for (std::size_t s = 0; s < heard.size(); ++s) {
            for (const heard_block& h : heard[s]) {
                take(s, h);
            }
        }
    } else {
        for (std::size_t i = 0;; ++i) {
            bool any = false;
            for (std::size_t s = 0; s < heard.size(); ++s) {
                if (i < heard[s].size()) {
                    take(s, heard[s][i]);
                    any = true;
                }
            }
            if (!any) {
                break;
            }
        }
    }
    std::string out;
    std::size_t copies_seen = 0;
    for (const merged_block& block : merge_streams(streams)) {
        out += (out.empty() ? "" : " ") + names.at(block.best);
        copies_seen += block.copies.size();
    }
    EXPECT_EQ(copies_seen, copies.size()) << row.name << ": every copy belongs to one block";
    return out;
}

// Expands "0-3 5!" to "0 1 2 3 5!" so that rows can be written short.
std::string expanded(const std::string& text) {
    std::string out;
    for (const heard_block& h : parse_blocks(text)) {
        out += (out.empty() ? "" : " ") + std::to_string(h.index) + (h.failed ? "!" : "");
    }
    return out;
}

const std::string MIXED = "Q Q K1 Q Q Q L1 Q Q Q Q K2 Q Q Q Q Q Q K3 Q Q Q Q Q";  // 0-23

TEST(merge_streams, each_block_of_the_pass_once_in_order_the_good_copy_where_there_is_one) {
    const merge_case rows[] = {
        {"gaps at each station", MIXED, {"0-2 6-23", "0-8 12-23", "0-14 17-23"}, "0-23"},
        {"different damage at each station, good where any station has it",
         MIXED,
         {"0-3 4! 5-10 11! 12-23", "0-3 4! 5-10 11 12-23", "0-3 4 5-10 11! 12-23"},
         "0-23"},
        {"damaged everywhere: one failed copy, in its place",
         MIXED,
         {"0-6 7! 8-23", "0-6 7! 8-23"},
         "0-6 7! 8-23"},
        {"a failed housekeeping copy where the other station missed the block",
         MIXED,
         {"0-9 10! 11-23", "0-9 11-23"},
         "0-9 10! 11-23"},
        {"a station that missed an anchor, with bulletins on either side",
         "Q K1 Q L1 Q",
         {"0-4", "0 1 3 4"},
         "0-4"},
        {"a late station: its stream arrives after the other's",
         MIXED,
         {"0-5 6! 7-14 19-23", "0-23"},
         "0-23",
         true},
        {"clocks minutes apart change nothing (arrival order is not pass order)",
         MIXED,
         {"12-23", "0-13"},
         "0-23",
         true},
        {"a pass published again: the same stream twice",
         MIXED,
         {"0-23", "0-4 5! 6-23", "0-23"},
         "0-23"},
        {"a pass that starts and ends with bulletins",
         "K1 L1 Q Q K2 Q Q K3 K4",
         {"1-8", "0-6 7"},
         "0-8"},
        {"repeated bulletins are real repeats, kept however many stations heard them",
         "Q K1 K1 Q K1 Q L1 L1 L1 Q",
         {"0 1 3-9", "0-3 5-6 9", "0-9"},
         "0-9"},
        // Equal bytes between the same two housekeeping blocks, each station
        // hearing one: nothing tells two transmissions from one.
        {"a repeat that no station heard twice is one block",
         "Q K1 K1 Q K1 Q",
         {"0 1 3 4 5", "0 2 3 5"},
         "0 1 3 4 5"},
        {"bulletins only, no housekeeping block in common",
         "K1 L1 K2 L2 K3",
         {"0 1 2", "1 2 3 4"},
         "0-4"},
        {"a station with two failed copies in a row, one of them of an anchor",
         "Q Q Q Q Q",
         {"0 1! 2 3 4", "0 1! 2! 3 4", "0 1! 2 3 4"},
         "0 1! 2 3 4"},
        // Streams that disagree about the order (one of them is wrong):
        // each block still once.
        {"a station that has two housekeeping blocks the other way round",
         "Q Q Q Q",
         {"0 1 2 3", "0 2 1 3"},
         "0-3"},
        // Each station missed a different housekeeping block around the
        // bulletin, so each sees it in a different span of gaps.
        {"a bulletin that every station heard across a different missed block",
         "Q Q K1 Q Q",
         {"0 2 3 4", "0 1 2 4", "0 2 3 4"},
         "0-4"},
        {"failed copies of neighbours that no station has whole",
         "Q K1 Q Q",
         {"0 2! 3", "0 1 3", "0 1! 2! 3"},
         "0 1 2! 3"},
        {"a damaged bulletin with its good copy elsewhere",
         "Q K1 L1 Q",
         {"0 1! 2 3", "0 1 2! 3"},
         "0-3"},
        // Two stations' runs between the same housekeeping blocks share no
        // block, so they leave the order of theirs open; the third station,
        // which heard both and missed the housekeeping block after them
        // whole, decides it.
        {"a third station orders blocks that two others each heard alone",
         "Q K1 Q Q Q",
         {"0 2! 3 4", "0 1 3 4", "0 1 2! 3! 4"},
         "0 1 2! 3 4"},
    };
    for (const merge_case& row : rows) {
        EXPECT_EQ(merge_row(row), expanded(row.merged)) << row.name;
    }
}

TEST(merge_streams, the_same_result_whatever_the_stations_order) {
    merge_case row{"", MIXED, {"0-8 9! 10-20", "3-14 15! 16-23", "0-2 5-23"}, "0-23"};
    const std::string forward = merge_row(row);
    std::swap(row.stations[0], row.stations[2]);
    EXPECT_EQ(merge_row(row), forward);
    row.one_after_another = true;
    EXPECT_EQ(merge_row(row), forward);
    EXPECT_EQ(forward, expanded("0-23"));
}

}  // namespace
