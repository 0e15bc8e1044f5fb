// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode on a disk that fails, run in this process so that its file
// calls meet the fault armed. -o FILE: each open, write, flush and rename of
// the run failed in turn, in each way a disk fails; the run fails with the
// reason said, the older output stays as it was and no temporary file is
// left; the next run writes the whole output. The log: a block that cannot
// be read fails the run with the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "decode_run.h"
#include "decode_support.h"
#include "support/io_fault.h"

namespace {

namespace fs = std::filesystem;
using namespace decode_test;

struct run_result {
    int status;
    std::string err;
};

run_result decode(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"zanvik-decode"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    testing::internal::CaptureStderr();
    const int status = run_decode(static_cast<int>(argv.size()), argv.data());
    return {status, testing::internal::GetCapturedStderr()};
}

std::size_t files_in(const std::string& directory) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(directory), fs::directory_iterator{}));
}

class decode_output_faults : public testing::Test {
protected:
    void SetUp() override {
        directory = make_temp_directory();
        log = modem_log(directory, 6);
        output = directory + "/pass.csv";
    }
    void TearDown() override { fs::remove_all(directory); }

    std::string directory, log, output;
};

TEST_F(decode_output_faults, every_failed_call_of_an_output_is_told_and_keeps_the_old_file) {
    const std::vector<std::string> args = {log, "--format", "csv", "-o", output};
    reset_io_counts();
    const run_result clean = decode(args);
    ASSERT_EQ(clean.status, 0) << clean.err;
    const std::string whole = read_file(output);
    ASSERT_FALSE(whole.empty());
    const io_call calls[] = {io_call::open, io_call::write, io_call::sync, io_call::rename};
    unsigned counts[4];
    for (int c = 0; c < 4; ++c) {
        counts[c] = io_call_count(calls[c]);
        EXPECT_GE(counts[c], 1u) << "call " << c;
    }
    write_file(output, "the output before");
    const std::size_t files = files_in(directory);
    unsigned told[4] = {};
    for (const io_failure& failure : io_failures()) {
        for (int c = 0; c < 4; ++c) {
            for (unsigned nth = 1; nth <= counts[c]; ++nth) {
                SCOPED_TRACE(std::string(failure.name) + ", call " + std::to_string(c) + " #" +
                             std::to_string(nth));
                run_result failed;
                {
                    const armed_io_fault fault(failure.on(calls[c], nth, 10));
                    failed = decode(args);
                }
                EXPECT_EQ(files_in(directory), files);  // no temporary file left
                if (failed.status == 0) {
                    // A call the output does not need (a settings file read as
                    // missing): the run is whole.
                    EXPECT_EQ(read_file(output), whole);
                    write_file(output, "the output before");
                    continue;
                }
                EXPECT_EQ(read_file(output), "the output before");
                if (failed.err.find(log + ": Unable to open the playback file.") !=
                    std::string::npos) {
                    continue;  // the log's own open: the run ends before its output
                }
                ++told[c];
                EXPECT_NE(failed.err.find(failure.reason()), std::string::npos) << failed.err;
            }
        }
    }
    // Every open, write, flush and rename of the output itself was told.
    for (int c = 0; c < 4; ++c) {
        EXPECT_GE(told[c], c == 0 ? 4u * 2 : 4u) << "call " << c;
    }
    const run_result again = decode(args);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(read_file(output), whole);
}

// A block of the log that cannot be read (a failing drive) ends the run with
// the reason: never a shorter output with status 0. Each read of the run
// failed in turn.
TEST_F(decode_output_faults, a_block_that_cannot_be_read_is_told_and_fails_the_run) {
    const std::vector<std::string> args = {log, "--format", "csv", "-o", output};
    reset_io_counts();
    ASSERT_EQ(decode(args).status, 0);
    const std::string whole = read_file(output);
    const unsigned reads = io_call_count(io_call::read);
    ASSERT_GE(reads, 6u);  // a block each at least
    unsigned told = 0;
    for (unsigned nth = 1; nth <= reads; ++nth) {
        SCOPED_TRACE("read #" + std::to_string(nth));
        run_result failed;
        {
            const armed_io_fault fault(io_failures()[2].on(io_call::read, nth));
            failed = decode(args);
        }
        if (failed.status == 0) {
            EXPECT_EQ(read_file(output), whole);
            continue;
        }
        ++told;
        EXPECT_EQ(failed.status, 1);
        EXPECT_NE(failed.err.find(log + ": Unable to read the playback file. (Input/output error)"),
                  std::string::npos)
            << failed.err;
    }
    EXPECT_GE(told, 6u);
}

// An output that cannot be replaced (a device, a FIFO's reader) is written
// as the run goes: a write that fails ends the run with the reason.
TEST_F(decode_output_faults, a_failed_write_to_a_streamed_output_is_told) {
    for (const io_failure& failure : io_failures()) {
        SCOPED_TRACE(failure.name);
        io_fault fault = failure.on(io_call::write, 1, 10);
        fault.persistent = true;
        run_result failed;
        {
            const armed_io_fault armed(fault);
            failed = decode({log, "--format", "csv", "-o", "/dev/null"});
        }
        EXPECT_EQ(failed.status, 1);
        EXPECT_NE(failed.err.find("cannot write the output: " + failure.reason()),
                  std::string::npos)
            << failed.err;
    }
}

}  // namespace
