// SPDX-License-Identifier: GPL-3.0-or-later
// What the collector keeps of each station's stream, and the messages it
// takes as blocks.
#include <gtest/gtest.h>

#include "collect_message.h"
#include "collect_store.h"

namespace {

// The whole block after its first byte is filled with `n`, so the same type and number give
// identical bytes and another number gives different ones. The store test relies on this to tell a
// repeat from new content.
std::string block_bytes(char type, int n) {
    std::string bytes(512, static_cast<char>(n));
    bytes[0] = type;
    return bytes;
}

TEST(collect_store, keeps_every_copy_once_and_tells_of_numbers_skipped) {
    struct step {
        const char* station;
        std::optional<std::uint64_t> number;
        int content;
        bool stored;
        const char* missing;  // "first-last" or ""
    };
    // The rows run in order against one store, so each depends on what the earlier ones left. The
    // last row is refused because north's second stream already holds number 5 with content 9,
    // although its first stream holds 5 with content 1.
    const step steps[] = {
        {"north", 5, 1, true, ""},             // a collector that starts mid-pass: no gap
        {"north", 6, 2, true, ""},             //
        {"north", 6, 2, false, ""},            // sent again after a reconnection
        {"north", 9, 3, true, "7-8"},          // 7 and 8 never came
        {"north", 7, 4, true, ""},             // ...or came late: a hole filled
        {"south", 0, 1, true, ""},             //
        {"north", 5, 9, true, ""},             // other bytes under a number held: counting afresh
        {"north", std::nullopt, 8, true, ""},  // no number: the next one
        {"north", 5, 9, false, ""},            // the fresh stream's own repeat
    };
    collect_store store;
    for (const step& s : steps) {
        // Declared afresh for each step, so a gap reported for one row cannot be taken for the
        // next row's.
        std::optional<missing_range> missing;
        // A null result means that the copy was not stored.
        const stored_block* stored = store.add(
            {s.station, s.number, "t", block_bytes('Q', s.content)}, collect_clock::now(), missing);
        const std::string what =
            std::string(s.station) + " " + (s.number ? std::to_string(*s.number) : "-");
        EXPECT_EQ(stored != nullptr, s.stored) << what;
        EXPECT_EQ(
            missing ? std::to_string(missing->first) + "-" + std::to_string(missing->last) : "",
            s.missing)
            << what;
    }
    const std::vector<station_stream> streams = store.streams();
    ASSERT_EQ(streams.size(), 3u);  // north, south, north counting afresh
    // Numbers 5, 6, 9 and the late 7; the repeat of 6 added nothing.
    EXPECT_EQ(streams[0].blocks.size(), 4u);
    // The second 5 and the block without a number. With south's one block that makes seven.
    EXPECT_EQ(streams[2].blocks.size(), 2u);
    EXPECT_EQ(store.size(), 7u);
    // `streams` was taken before this call, so the count below asks the store again.
    store.forget({streams[0].blocks[0]});
    EXPECT_EQ(store.size(), 6u);
    EXPECT_EQ(store.streams()[0].blocks.size(), 3u);
}

TEST(read_collected_block, takes_both_protocols_forms_and_refuses_what_is_no_block) {
    const std::string bytes = block_bytes('K', 3);
    struct row {
        std::string topic;
        message_properties properties;
        std::size_t size;
        const char* station;  // "" when refused
        const char* number;   // "-" for none
        const char* time;
        const char* why;
    };
    // The block number comes from a user property or from a topic level, and may be absent. The
    // 23-digit number does not fit 64 bits and is refused. "byte 1" counts from one within the
    // station's name, not the topic.
    const row rows[] = {
        {"z/north/raw", {{"block", "12"}, {"time", "T1"}}, 512, "north", "12", "T1", ""},
        {"z/north/raw/12/2026-01-01T00:00:00.000Z",
         {},
         512,
         "north",
         "12",
         "2026-01-01T00:00:00.000Z",
         ""},
        {"z/z\xC3\xBCrich/raw", {}, 512, "z\xC3\xBCrich", "-", "", ""},
        {"z/north/raw", {{"block", "x1"}}, 512, "", "", "", "no number"},
        {"z/north/raw/99999999999999999999999/t", {}, 512, "", "", "", "no number"},
        {"z/north/raw", {}, 100, "", "", "", "100 bytes"},
        {"z/no\x07rth/raw", {}, 512, "", "", "", "control character (0x07)"},
        {"z/\xFFnorth/raw", {}, 512, "", "", "", "invalid UTF-8 at byte 1"},
        {"z//raw", {}, 512, "", "", "", "no station"},
        {"other/north/raw", {}, 512, "", "", "", "prefix"},
        {"z/north/block", {}, 512, "", "", "", "not a raw"},
    };
    for (const row& r : rows) {
        // Every row shares the same 512 bytes; a smaller `size` cuts them short.
        received_message message{r.topic, bytes.substr(0, r.size), r.properties};
        collected_block out;
        std::string why;
        const bool taken = read_collected_block("z", message, out, why);
        EXPECT_EQ(taken, r.station[0] != '\0') << r.topic;
        if (taken) {
            EXPECT_EQ(out.station, r.station);
            EXPECT_EQ(out.number ? std::to_string(*out.number) : "-", r.number) << r.topic;
            EXPECT_EQ(out.time, r.time);
            EXPECT_EQ(out.bytes, bytes);
        } else {
            // `why` need only contain the row's fragment, not equal it.
            EXPECT_NE(why.find(r.why), std::string::npos) << r.topic << ": " << why;
        }
    }
}

}  // namespace
