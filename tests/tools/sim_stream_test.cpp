// SPDX-License-Identifier: GPL-3.0-or-later
// The block rota, the faults and the log-file writer of the synthesis library.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "common/block.h"
#include "sim/faults.h"
#include "sim/log_file.h"
#include "sim/telemetry_source.h"

namespace {

// Checks the generated stream from the order of blocks to the bytes on disk. A source is started
// from fixed options and asked for successive blocks, each call moving its clock on by the given
// seconds. Separate tests damage wire bytes on a fixed schedule, turn wire bytes back into log
// records, and write those records to a file that is read back whole.
std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id keeps test processes running at the same time from sharing a file.
std::string temp_path(const char* name) {
    return std::string(::testing::TempDir()) + "/" + name + std::to_string(getpid());
}

// Seed and start time are fixed so that runs are repeatable; an orbit of 5760 seconds makes one MA
// step 22.5 seconds.
source_options fixed_source() {
    source_options o;
    o.seed = 3;
    o.start_unix = 700000000;
    o.start_orbit = 1500;
    o.orbit_seconds = 96 * 60;
    return o;
}

TEST(sim_source, rota_of_housekeeping_bulletins_and_whole_orbit_data) {
    telemetry_source source;
    start_source(source, fixed_source());
    std::string types;
    for (unsigned i = 0; i < WOD_EVERY; ++i) {
        const sim_block b = next_block(source, 2.0);
        types.push_back(static_cast<char>(b[0]));
        if (i == WOD_EVERY - 1) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2]), 15), "Whole Orbit TLM");
        }
    }
    // Housekeeping takes every other place of the first ten, with five other types between.
    EXPECT_EQ(types.substr(0, 10), "QLQMQNQKQY");
    EXPECT_EQ(types.back(), 'W');
}

TEST(sim_source, clock_advances_with_the_time_between_blocks) {
    telemetry_source source;
    start_source(source, fixed_source());
    const sim_block first = next_block(source, 0);
    // This call moves the clock on, but its block is a bulletin without the clock fields, so the
    // first and third blocks are compared.
    next_block(source, 30);
    const sim_block third = next_block(source, 30);
    const unsigned t0 = first[491] * 3600u + first[490] * 60u + first[489];
    const unsigned t2 = third[491] * 3600u + third[490] * 60u + third[489];
    EXPECT_EQ(t2 - t0, 60u);
    EXPECT_EQ(first[486] + 256 * first[487], 1500);
    // 60 s of a 96-minute orbit is between 2 and 3 MA steps.
    EXPECT_EQ((third[485] - first[485] + 256) % 256, 2);
}

TEST(sim_source, same_seed_same_stream) {
    telemetry_source a;
    telemetry_source b;
    start_source(a, fixed_source());
    start_source(b, fixed_source());
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(next_block(a, 1.5), next_block(b, 1.5)) << "block " << i;
    }
}

TEST(sim_faults, each_fault_hits_every_nth_block) {
    fault_state faults;
    start_faults(faults, {.flip_every = 3, .drop_every = 4, .noise_every = 5}, 9);
    const std::vector<std::uint8_t> clean(514, 0x55);
    // Counting starts at 1, so the third block is the first one flipped. Faults can coincide:
    // block 12 is both flipped and dropped, and block 15 is flipped and has noise.
    for (unsigned n = 1; n <= 20; ++n) {
        const faulted_wire w = apply_faults(faults, clean);
        EXPECT_EQ(w.flipped, n % 3 == 0) << n;
        EXPECT_EQ(w.dropped, n % 4 == 0) << n;
        EXPECT_EQ(w.bytes.size(), n % 4 == 0 ? 513u : 514u) << n;
        EXPECT_EQ(!w.noise.empty(), n % 5 == 0) << n;
        EXPECT_LT(w.noise.size(), 512u);
        // A dropped byte already makes the data differ from the input by its length, so only
        // undropped blocks can show the flip itself.
        if (w.flipped && !w.dropped) {
            EXPECT_EQ(w.bytes[0], 0x55);  // the type letter survives
            EXPECT_NE(w.bytes, clean);
        }
    }
}

TEST(sim_faults, none_by_default) {
    fault_state faults;
    start_faults(faults, {}, 1);
    const std::vector<std::uint8_t> clean(512, 1);
    for (int i = 0; i < 10; ++i) {
        const faulted_wire w = apply_faults(faults, clean);
        EXPECT_EQ(w.bytes, clean);
        EXPECT_TRUE(w.noise.empty());
    }
}

TEST(sim_log, records_flag_failed_mk2_blocks_only) {
    sim_block block{};
    block[0] = 'Q';
    std::vector<std::uint8_t> wire = wire_form(block, modem_type::mk2);
    sim_block record;
    ASSERT_TRUE(log_record(wire, modem_type::mk2, record));
    EXPECT_EQ(record, block);
    // Flips the lowest bit of a byte that was zero, which is why the record must hold 1 there.
    wire[100] ^= 1;
    ASSERT_TRUE(log_record(wire, modem_type::mk2, record));
    EXPECT_EQ(record[0], 'Q' | BAD_CRC_FLAG);
    EXPECT_EQ(record[100], 1);  // the damage stays in the record
    // Mk I has no CRC to check: nothing is flagged.
    std::vector<std::uint8_t> mk1 = wire_form(block, modem_type::mk1);
    mk1[100] ^= 1;
    ASSERT_TRUE(log_record(mk1, modem_type::mk1, record));
    EXPECT_EQ(record[0], 'Q');
    // A short block leaves no record.
    EXPECT_FALSE(log_record(std::vector<std::uint8_t>(511), modem_type::mk1, record));
}

TEST(sim_log, writes_and_appends_bare_blocks) {
    const std::string path = temp_path("sim-log-");
    sim_block a{};
    a[0] = 'K';
    sim_block b{};
    b[0] = 'Q';
    mark_failed(b);
    const std::vector<sim_block> first{a, b};
    ASSERT_TRUE(write_log_file(path, first));
    // The last argument asks for appending, so the file becomes a, b, a at offsets 0, 512 and
    // 1024.
    ASSERT_TRUE(write_log_file(path, std::vector<sim_block>{a}, true));
    const std::vector<std::uint8_t> bytes = read_file(path);
    ASSERT_EQ(bytes.size(), 3 * 512u);
    EXPECT_EQ(bytes[0], 'K');
    EXPECT_EQ(bytes[512], 'Q' | 0x80);
    EXPECT_EQ(bytes[1024], 'K');
    // Without append the file starts again.
    ASSERT_TRUE(write_log_file(path, std::vector<sim_block>{b}));
    EXPECT_EQ(read_file(path).size(), 512u);
    std::remove(path.c_str());
    // The directory does not exist, so the failure must come back as a result.
    EXPECT_FALSE(write_log_file("/nonexistent-dir/x.dat", first));
}

}  // namespace
