// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode --collect --archive: every station's copy is archived, and
// the archive's best copy of each block is the merged log's, also where a
// station heard late replaced a damaged copy already archived as the best.
// Against a real broker, on SQLite and on a PostgreSQL server of its own.
#include <signal.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "archive_support.h"
#include "broker_support.h"
#include "common/block.h"
#include "decode_support.h"

namespace {

using namespace decode_test;

// The bytes of the archive's copies marked best (or not), sorted.
std::vector<std::string> archived(const archive_test::archive_target& archive, bool best) {
    const auto db = archive.connect();
    const auto query =
        db->prepare(std::string("SELECT bytes FROM block WHERE best = ") + (best ? "1" : "0"));
    std::vector<std::string> out;
    while (query->step()) {
        const std::vector<std::uint8_t> bytes = query->column_blob(0);
        out.emplace_back(bytes.begin(), bytes.end());
    }
    std::sort(out.begin(), out.end());
    return out;
}

class collect_archive_test : public broker_fixture,
                             public ::testing::WithParamInterface<archive_test::backend> {};

TEST_P(collect_archive_test, the_archives_best_copies_are_the_merged_logs) {
    archive_test::archive_target archive(GetParam());
    std::string error;
    ASSERT_TRUE(archive.start(error)) << error;
    ASSERT_TRUE(broker.start());
    const std::vector<std::string> pass = blocks_of(read_file(modem_log(directory, 40)));
    std::vector<std::string> north = pass;
    north[10] = damaged(north[10]);
    north[25] = damaged(north[25]);
    write_file(path("north.DAT"), joined(north));
    write_file(path("south.DAT"), joined(std::vector<std::string>(pass.begin() + 5, pass.end())));
    running_program collector =
        start_program("zanvik-decode",
                      {"--collect", broker.url(), "--log", path("merged.DAT"), "--archive",
                       archive.location(), "-o", path("collect.txt")},
                      {config_env}, path("collect.err"));
    ASSERT_TRUE(wait_until([&] { return broker.count_in_log(" 1 zanvik/+/raw") > 0; }, 30000));
    const auto publish = [&](const char* station) {
        return run_program("zanvik-decode",
                           {path(std::string(station) + ".DAT"), "--publish", broker.url(),
                            "--station", station, "-o", "/dev/null"},
                           {config_env})
            .status;
    };
    // North's damaged copies are the log's, and the archive's best, first.
    ASSERT_EQ(publish("north"), 0);
    ASSERT_TRUE(wait_until([&] { return split_lines(read_file(path("collect.txt"))).size() >= 40; },
                           30000));
    ASSERT_EQ(publish("south"), 0);
    const bool heard = wait_until(
        [&] { return split_lines(read_file(path("collect.txt"))).size() >= 40 + 35 + 2; }, 30000);
    ::kill(collector.pid, SIGTERM);
    EXPECT_EQ(wait_program(collector), 0) << read_file(path("collect.err"));
    ASSERT_TRUE(heard) << read_file(path("collect.txt"));

    const std::vector<std::string> merged = blocks_of(read_file(path("merged.DAT")));
    ASSERT_TRUE(merged == pass);
    std::vector<std::string> expected = merged;
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(archived(archive, true) == expected)
        << archived(archive, true).size() << " copies marked best";
    // Every other copy is kept, not marked: south's 35 less the two it mended.
    std::vector<std::string> others(pass.begin() + 5, pass.end());
    others.erase(others.begin() + (25 - 5));
    others.erase(others.begin() + (10 - 5));
    others.push_back(north[10]);
    others.push_back(north[25]);
    std::sort(others.begin(), others.end());
    EXPECT_TRUE(archived(archive, false) == others)
        << archived(archive, false).size() << " copies not marked best";
}

INSTANTIATE_TEST_SUITE_P(databases, collect_archive_test,
                         ::testing::Values(archive_test::backend::sqlite,
                                           archive_test::backend::postgres),
                         [](const auto& info) { return archive_test::backend_name(info.param); });

}  // namespace
