// SPDX-License-Identifier: GPL-3.0-or-later
// The SQLite archive's file in trouble: damaged, read-only, on a full disk,
// and an archive of the first schema version kept as a fixture. Each gives
// one clear line and leaves the file as it was, or opens and goes on.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "archive/archive_schema.h"
#include "archive/sqlite_connection.h"
#include "archive_support.h"
#include "decode_support.h"

namespace {

using namespace archive_test;
using namespace decode_test;

class sqlite_faults_test : public ::testing::Test {
protected:
    void SetUp() override { directory = make_temp_directory(); }
    void TearDown() override {
        if (mounted) {
            ::umount(mount_point.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    std::string path(const std::string& name) const { return directory + "/" + name; }
    program_result fill(const std::string& archive, const std::string& log) {
        return run_program("zanvik-decode", {"--archive", archive, "--station", "north", log});
    }
    static std::int64_t count(const std::string& archive, const std::string& sql) {
        const std::unique_ptr<sql_connection> db = open_sqlite(archive);
        return query_int(*db, sql, -1);
    }
    static int lines(const std::string& text) {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    std::string directory;
    std::string mount_point;
    bool mounted = false;
};

TEST_F(sqlite_faults_test, a_damaged_or_foreign_file_is_refused_in_one_line_and_left_alone) {
    const std::string log = modem_log(directory, 10);
    ASSERT_EQ(fill(path("good.sqlite"), log).status, 0);
    std::string damaged = read_file(path("good.sqlite"));
    ASSERT_GT(damaged.size(), 20000u);
    // The header of a page in the middle overwritten.
    std::fill(damaged.begin() + 16384, damaged.begin() + 16384 + 200, '\x5A');
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"text.sqlite", "this is a letter, not a database\n"},
                 {"damaged.sqlite", damaged}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(path(c.name), c.bytes);
        const program_result run = fill(path(c.name), log);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(lines(run.err), 1) << run.err;
        EXPECT_NE(run.err.find("the archive " + path(c.name) +
                               " cannot be used: it is not an "
                               "archive database, or it is damaged"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(read_file(path(c.name)), c.bytes);
    }
}

// A file this user may not write: its own, made read-only; or, as root (who
// writes anyway), root's, with the program run as "nobody".
TEST_F(sqlite_faults_test, a_read_only_archive_is_refused_in_one_line) {
    ::chmod(directory.c_str(), 0755);
    const std::string log = modem_log(directory, 10);
    ::chmod(log.c_str(), 0644);
    ASSERT_EQ(fill(path("archive.sqlite"), log).status, 0);
    ::chmod(path("archive.sqlite").c_str(), ::geteuid() == 0 ? 0644 : 0444);
    const std::string before = read_file(path("archive.sqlite"));
    const std::string longer = modem_log(directory, 20);
    ::chmod(longer.c_str(), 0644);
    const program_result run = run_program_unprivileged(
        "zanvik-decode", {"--archive", path("archive.sqlite"), "--station", "north", longer});
    if (!run.not_run.empty()) {
        GTEST_SKIP() << run.not_run;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("cannot be used: it may not be written"), std::string::npos) << run.err;
    EXPECT_EQ(read_file(path("archive.sqlite")), before);
}

// A small tmpfs fills up during the back-fill: one line, an archive that
// still opens with whole batches, and a later run on a larger disk completes.
TEST_F(sqlite_faults_test, a_full_disk_stops_the_backfill_in_one_line_and_a_later_run_completes) {
    mount_point = path("disk");
    std::filesystem::create_directory(mount_point);
    if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=1m") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root): " << std::strerror(errno);
    }
    mounted = true;
    const std::string log = modem_log(directory, 6000);
    const std::string archive = mount_point + "/archive.sqlite";
    const program_result full = fill(archive, log);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(lines(full.err), 1) << full.err;
    EXPECT_NE(full.err.find("cannot be used: the disk is full"), std::string::npos) << full.err;
    const std::int64_t kept = count(archive, "SELECT count(*) FROM block");
    EXPECT_LT(kept, 6000);
    EXPECT_EQ(count(archive, "SELECT count(*) FROM block WHERE type = 'Q'"),
              count(archive, "SELECT count(*) FROM housekeeping"));

    ASSERT_EQ(::mount("tmpfs", mount_point.c_str(), "tmpfs", MS_REMOUNT, "size=64m"), 0);
    const program_result again = fill(archive, log);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(count(archive, "SELECT count(*) FROM block"), 6000);
}

// The fixture is what the first release wrote; this program takes it over,
// keeps its blocks and adds the trend summary of its values.
TEST_F(sqlite_faults_test, the_first_schema_fixture_is_migrated_and_archived_into) {
    const std::string archive = path("old.sqlite");
    std::filesystem::copy_file(
        std::string(ZANVIK_SOURCE_DIR) + "/tests/archive/fixtures/archive_v1.sqlite", archive);
    {
        const std::unique_ptr<sql_connection> db = open_sqlite(archive);
        ASSERT_EQ(archive_schema_version(*db), 1);
    }
    const std::string log = modem_log(directory, 30, {"--start-time", "1767300000"});
    const program_result run = fill(archive, log);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count(archive, "SELECT version FROM archive_version"), ARCHIVE_SCHEMA_VERSION);
    EXPECT_EQ(count(archive, "SELECT count(*) FROM block"), 80 + 30);
    EXPECT_EQ(count(archive, "SELECT count(*) FROM station"), 2);
    // The summary holds every good housekeeping block of both, channel 1
    // (a raw byte every block has) once at each level.
    const std::int64_t good_q =
        count(archive, "SELECT count(*) FROM block WHERE type = 'Q' AND crc_ok = 1");
    EXPECT_EQ(good_q, 36 + count(archive,
                                 "SELECT count(*) FROM block JOIN station ON station.id "
                                 "= block.station WHERE type = 'Q' AND crc_ok = 1 AND "
                                 "name = 'north'"));
    for (int level = 0; level < 6; ++level) {
        EXPECT_EQ(count(archive, "SELECT sum(samples) FROM summary WHERE series = 1 AND level = " +
                                     std::to_string(level)),
                  good_q)
            << level;
    }
}

}  // namespace
