// Merging stations' blocks: each block once, the good copy where there is one.
#include <gtest/gtest.h>

#include "collect_merge.h"

namespace {

std::string block(char type, int n) {
    std::string bytes(512, '\0');
    bytes[0] = type;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((n * 31 + static_cast<int>(i) * 7) & 0xFF);
    }
    return bytes;
}

std::string damaged(std::string bytes) {
    bytes[0] = static_cast<char>(bytes[0] | 0x80);
    bytes[200] = static_cast<char>(bytes[200] ^ 0x5A);
    return bytes;
}

struct heard {
    const char* station;
    std::string bytes;
    int number;  // the station's own block number
};

// Which blocks of a run were kept, by name, so that a failure reads well.
std::vector<std::string> names_of(const std::vector<std::string>& kept,
                                  const std::vector<std::pair<std::string, std::string>>& names) {
    std::vector<std::string> out;
    for (const std::string& bytes : kept) {
        std::string name = "?";
        for (const auto& [n, b] : names) {
            if (b == bytes) {
                name = n;
            }
        }
        out.push_back(name);
    }
    return out;
}

struct merged {
    std::vector<merge_decision> decisions;
    std::vector<std::string> kept() const {
        std::vector<std::string> bytes;
        for (const merge_decision& d : decisions) {
            if (d.kept) {
                bytes.push_back(d.bytes);
            }
        }
        return bytes;
    }
};

// Feeds the blocks one after another, a second apart, then ends the run.
merged merge(const std::vector<heard>& stream) {
    block_merger merger;
    merged result;
    auto now = merge_clock::now();
    for (const heard& h : stream) {
        now += std::chrono::seconds(1);
        merger.add(h.station, h.bytes, std::to_string(h.number), "t" + std::to_string(h.number),
                   now, result.decisions);
    }
    merger.finish(result.decisions);
    EXPECT_EQ(result.decisions.size(), stream.size());
    return result;
}

TEST(block_merger, keeps_each_good_block_once_and_repeats_of_the_spacecraft) {
    const std::string a = block('Q', 1), b = block('K', 2), c = block('Q', 3);
    // Both stations hear a, the bulletin b twice, and c.
    const merged m = merge({{"north", a, 1},
                            {"south", a, 1},
                            {"north", b, 2},
                            {"north", c, 3},
                            {"south", b, 2},
                            {"south", c, 3},
                            {"north", b, 4},
                            {"south", b, 4}});
    EXPECT_TRUE(m.kept() == (std::vector<std::string>{a, b, c, b}));
    EXPECT_FALSE(m.decisions[1].kept);
    EXPECT_EQ(m.decisions[1].station, "south");
}

TEST(block_merger, a_failed_copy_gives_way_to_a_good_one_whenever_it_comes) {
    const std::string a = block('Q', 1), b = block('Q', 2), c = block('Q', 3);
    struct row {
        const char* name;
        std::vector<heard> stream;
        std::vector<std::string> kept;
    };
    const row rows[] = {
        {"good copy first",
         {{"north", a, 1}, {"north", b, 2}, {"south", a, 1}, {"south", damaged(b), 2}},
         {a, b}},
        {"failed copy first",
         {{"north", a, 1}, {"south", a, 1}, {"south", damaged(b), 2}, {"north", b, 2}},
         {a, b}},
        {"heard by one station only, damaged",
         {{"north", a, 1}, {"south", a, 1}, {"north", b, 2}, {"south", damaged(c), 3}},
         {a, b, damaged(c)}},
        {"damaged at both stations: one copy kept",
         {{"north", a, 1}, {"south", a, 1}, {"north", damaged(b), 2}, {"south", damaged(b), 2}},
         {a, damaged(b)}},
        {"a station alone",
         {{"north", a, 1}, {"north", damaged(b), 2}, {"north", c, 3}},
         {a, c, damaged(b)}},
    };
    const std::vector<std::pair<std::string, std::string>> names = {
        {"a", a}, {"b", b}, {"c", c}, {"b!", damaged(b)}, {"c!", damaged(c)}};
    for (const row& r : rows) {
        EXPECT_EQ(names_of(merge(r.stream).kept(), names), names_of(r.kept, names)) << r.name;
    }
}

TEST(block_merger, a_message_sent_again_after_a_reconnection_is_a_duplicate) {
    const std::string a = block('Q', 1), b = block('K', 2);
    const merged m = merge({{"north", a, 1}, {"north", b, 2}, {"north", b, 2}, {"north", a, 3}});
    // Block 2 again is the same message; block 3 is a new transmission of a.
    EXPECT_TRUE(m.kept() == (std::vector<std::string>{a, b, a}));
    EXPECT_FALSE(m.decisions[2].kept);
}

TEST(block_merger, waits_for_the_other_station_at_most_its_hold) {
    merge_settings settings;
    settings.hold = std::chrono::seconds(10);
    block_merger merger(settings);
    std::vector<merge_decision> out;
    const auto start = merge_clock::now();
    const std::string a = block('Q', 1), b = block('Q', 2);
    merger.add("north", a, "1", "t1", start, out);
    merger.add("south", a, "1", "t1", start, out);
    merger.add("south", damaged(b), "2", "t2", start, out);
    EXPECT_EQ(out.size(), 2u);  // north may still send its copy
    EXPECT_EQ(merger.waiting(), 1u);
    merger.tick(start + std::chrono::seconds(5), out);
    EXPECT_EQ(out.size(), 2u);
    merger.tick(start + std::chrono::seconds(11), out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(out[2].kept);
    EXPECT_FALSE(out[2].good);
}

}  // namespace
