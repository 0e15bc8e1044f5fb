// SPDX-License-Identifier: GPL-3.0-or-later
// The zanvik-modem program as a user runs it: --out log files, streaming on
// a pseudo-terminal, --help, bad options and a clean stop on SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/block.h"

namespace {

// Runs the built zanvik-modem program as a child process and checks what leaves it: its exit
// status, its standard output, its log file or the bytes on a terminal. modem_process starts the
// program with its output on a pipe; a test reads that pipe first and then collects the status
// with wait_exit. The log file runs compare the record count and the flagged records with a table
// of cases. The stream tests take the terminal's path from the program's first output line, open
// it and check the raw blocks that arrive there.
const std::string modem_path = std::string(ZANVIK_BIN_DIR) + "/zanvik-modem";

// A running zanvik-modem with its standard output on a pipe.
struct modem_process {
    // Above 0 while there is a child to kill and reap. wait_exit sets it back to -1 once the child
    // is reaped, so the destructor never signals a number the system may have given to another
    // process.
    pid_t pid = -1;
    int out = -1;

    explicit modem_process(const std::vector<std::string>& args) {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) {
            return;
        }
        pid = fork();
        if (pid == 0) {
            // The copy on standard output survives execv, so both original descriptors can be
            // closed in the child.
            dup2(pipe_fds[1], STDOUT_FILENO);
            close(pipe_fds[0]);
            close(pipe_fds[1]);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(modem_path.c_str()));
            for (const std::string& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            execv(modem_path.c_str(), argv.data());
            // Reached only when execv fails; 127 is also the shell's status for a command not
            // found. _exit skips the exit handlers and the stdio flush inherited from the test
            // process, which could print its buffered output twice.
            _exit(127);
        }
        // The parent must give up its own write end: while it stays open, read never reports the
        // end of the pipe and read_all would hang after the child has gone.
        close(pipe_fds[1]);
        out = pipe_fds[0];
    }
    ~modem_process() {
        if (pid > 0) {
            // A failed ASSERT can leave a test with the program still streaming. SIGKILL cannot be
            // caught, so the waitpid after it comes back.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) {
            close(out);
        }
    }

    // Everything the program writes until it closes its output.
    std::string read_all() {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = read(out, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }
    // Takes one byte at a time so that nothing after the newline is consumed and a later read
    // still finds it. The newline is dropped; at the end of the output the result is what came
    // before it, perhaps nothing.
    std::string read_line() {
        std::string line;
        char c;
        while (read(out, &c, 1) == 1 && c != '\n') {
            line.push_back(c);
        }
        return line;
    }
    // The exit status, waiting at most `seconds`; -1 when it did not exit.
    int wait_exit(int seconds = 20) {
        // A hundred polls a second, 10 ms apart: the default 20 s is 2000 polls. WNOHANG makes
        // waitpid return 0 while the program still runs.
        for (int i = 0; i < seconds * 100; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                // A death by signal is reported as the shell does it: SIGTERM, 15, would give 143,
                // which no test can mistake for a clean 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10000);
        }
        return -1;
    }
};

// Bytes as they stand, with no whitespace skipped. A file that cannot be opened gives an empty
// vector, which the caller's size check then catches.
std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id keeps test processes that run side by side from writing the same file. The caller
// removes it.
std::string temp_path(const char* name) {
    return std::string(::testing::TempDir()) + "/" + name + std::to_string(getpid());
}

// Reads `size` bytes from the terminal, giving up after 20 s of silence.
std::vector<std::uint8_t> read_bytes(int fd, std::size_t size) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[1024];
    while (bytes.size() < size) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) {
            break;
        }
        // Never asks for more than is still wanted: for 1542 bytes, at most 1024 at first. What
        // follows stays in the terminal for the next call.
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, size - bytes.size()));
        if (n <= 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

// One run of the program: the arguments added to the common ones, and the log they should give.
// `records` can be lower than the --blocks count, since a block that loses a byte leaves no
// record.
struct log_case {
    const char* name;
    std::vector<std::string> args;
    std::size_t records;
    std::vector<std::size_t> flagged;  // 0-based records with bit 7 set
};

class modem_log_file : public ::testing::TestWithParam<log_case> {};

TEST_P(modem_log_file, out_writes_the_expected_log) {
    const log_case& c = GetParam();
    const std::string path = temp_path("modem-out-");
    std::vector<std::string> args = {"--out", path, "--start-time", "700000000"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    modem_process modem(args);
    EXPECT_EQ(modem.read_all(), "");  // a log file run prints nothing
    ASSERT_EQ(modem.wait_exit(), 0);
    const std::vector<std::uint8_t> log = read_file(path);
    std::remove(path.c_str());
    // Must stop the test on a mismatch, because the loop and the last check index the log by
    // record.
    ASSERT_EQ(log.size(), c.records * 512);
    std::vector<std::size_t> flagged;
    for (std::size_t k = 0; k < c.records; ++k) {
        if (block_failed(&log[k * 512])) {
            flagged.push_back(k);
        }
    }
    EXPECT_EQ(flagged, c.flagged);
    // Bit 7 is the failure flag, so it is masked off before the letter is compared: a flagged 'Q',
    // 0x51, would be stored as 0xD1.
    EXPECT_EQ(log[0] & 0x7F, 'Q');
}

// Options count blocks from 1 and `flagged` counts records from 0: a flip every 4 of 10 blocks
// hits blocks 4 and 8, records 3 and 7. The same flips with modem 1 flag nothing, as its blocks
// carry no CRC to fail.
INSTANTIATE_TEST_SUITE_P(
    modem, modem_log_file,
    ::testing::Values(
        log_case{"clean", {"--blocks", "12"}, 12, {}}, log_case{"default_count", {}, 100, {}},
        log_case{"flips_mk2", {"--blocks", "10", "--flip-every", "4"}, 10, {3, 7}},
        log_case{"flips_mk1", {"--blocks", "10", "--flip-every", "4", "--modem", "1"}, 10, {}},
        // Blocks 5 and 10 lose a byte, block 6 a bit: 8 records, the fifth flagged.
        log_case{"drops", {"--blocks", "10", "--drop-every", "5", "--flip-every", "6"}, 8, {4}},
        // Noise between blocks is dropped with the pause: the blocks stay.
        log_case{"noise", {"--blocks", "9", "--noise-every", "3"}, 9, {}}),
    [](const ::testing::TestParamInfo<log_case>& info) { return info.param.name; });

TEST(modem_program, help_explains_every_option) {
    modem_process modem({"--help"});
    const std::string text = modem.read_all();
    EXPECT_EQ(modem.wait_exit(), 0);
    for (const char* option :
         {"--modem", "--baud", "--blocks", "--seed", "--pause-ms", "--flip-every", "--drop-every",
          "--noise-every", "--out", "--device", "--help", "--version"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
}

TEST(modem_program, version) {
    modem_process modem({"--version"});
    const std::string text = modem.read_all();
    // rfind from position 0 can match only at the very start, so this is a prefix check.
    EXPECT_EQ(text.rfind("zanvik-modem 1.0.0\n", 0), 0u) << text;
    EXPECT_NE(text.find("License GPL-3.0-or-later"), std::string::npos) << text;
    EXPECT_EQ(modem.wait_exit(), 0);
}

// A wrong value, a word for a number, a zero count, an unknown option, a missing value and a value
// where none is taken. All end with status 2, apart from the 1 of a device that cannot be opened,
// and leave standard output empty.
TEST(modem_program, bad_options_are_refused) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--modem", "3"},
                                               {"--baud", "fast"},
                                               {"--blocks", "0"},
                                               {"--frobnicate"},
                                               {"--blocks"},
                                               {"--help=1"}}) {
        modem_process modem(args);
        EXPECT_EQ(modem.read_all(), "");
        EXPECT_EQ(modem.wait_exit(), 2) << args[0];
    }
}

// The stream as the viewer's port sees it, read from the terminal side.
class modem_stream : public ::testing::Test {
protected:
    void open_terminal(modem_process& modem) {
        path = modem.read_line();
        ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
        terminal = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(terminal, 0) << path;
    }
    // Runs after a failed ASSERT too. The modem_process is local to the test body, so the program
    // is already gone by now.
    void TearDown() override {
        if (terminal >= 0) {
            close(terminal);
        }
    }
    std::string path;
    int terminal = -1;
};

TEST_F(modem_stream, delivers_paced_blocks_that_parse) {
    // Taken before the program starts: the launch can only lengthen the measured time, so the
    // lower bound below still holds.
    const auto start = std::chrono::steady_clock::now();
    modem_process modem({"--blocks", "3", "--baud", "115200", "--pause-ms", "600", "--flip-every",
                         "3", "--start-time", "700000000"});
    open_terminal(modem);
    const std::vector<std::uint8_t> bytes = read_bytes(terminal, 3 * 514);
    // The bound it is held against is 15420 bits at 115200 baud, 0.134 s, plus 1.2 s of pauses:
    // about 1.33 s.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(bytes.size(), 3 * 514u);
    EXPECT_TRUE(crc_block_ok(&bytes[0]));
    EXPECT_TRUE(crc_block_ok(&bytes[514]));
    EXPECT_FALSE(crc_block_ok(&bytes[1028]));  // the third has a flipped bit
    EXPECT_EQ(bytes[0], 'Q');
    EXPECT_EQ(bytes[514], 'L');
    EXPECT_EQ(bytes[1028], 'Q');
    // Never faster than the line: three blocks at 10 bits a byte and the
    // two pauses between them.
    EXPECT_GE(seconds, 3 * 514 * 10 / 115200.0 + 2 * 0.6);
    EXPECT_EQ(modem.wait_exit(), 0);
}

TEST_F(modem_stream, mk1_sends_bare_blocks) {
    modem_process modem({"--blocks", "2", "--baud", "115200", "--pause-ms", "0", "--modem", "1"});
    open_terminal(modem);
    // Asks for one byte more than two bare blocks, so that a stray CRC byte would show as a longer
    // result.
    const std::vector<std::uint8_t> bytes = read_bytes(terminal, 2 * 512 + 1);
    ASSERT_EQ(bytes.size(), 2 * 512u);  // nothing more before the program ends
    EXPECT_EQ(bytes[0], 'Q');
    EXPECT_EQ(bytes[512], 'L');
    EXPECT_EQ(modem.wait_exit(), 0);
}

TEST(modem_device, streams_to_a_device_given_by_path) {
    // A pseudo-terminal of the test's own stands in for a serial adapter:
    // the program writes to its terminal side, the test reads the master.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string device = ptsname(master);
    modem_process modem(
        {"--device", device, "--blocks", "2", "--baud", "115200", "--pause-ms", "100"});
    // With --device, too, the first output line names the line in use, here the path that was
    // given.
    EXPECT_EQ(modem.read_line(), device);
    const std::vector<std::uint8_t> bytes = read_bytes(master, 2 * 514);
    ASSERT_EQ(bytes.size(), 2 * 514u);
    EXPECT_TRUE(crc_block_ok(&bytes[0]));
    EXPECT_TRUE(crc_block_ok(&bytes[514]));
    EXPECT_EQ(modem.wait_exit(), 0);
    close(master);
}

TEST(modem_device, a_missing_device_is_an_error) {
    modem_process modem({"--device", "/dev/nonexistent-modem-line"});
    EXPECT_EQ(modem.read_all(), "");
    EXPECT_EQ(modem.wait_exit(), 1);
}

TEST_F(modem_stream, sigterm_ends_an_endless_stream_cleanly) {
    // No --blocks, so the stream has no end of its own, while a log file run without it stops at
    // 100 records.
    modem_process modem({"--baud", "115200", "--pause-ms", "100"});
    open_terminal(modem);
    // A whole block received proves the program is streaming, so the signal does not land in its
    // start-up.
    ASSERT_EQ(read_bytes(terminal, 514).size(), 514u);
    kill(modem.pid, SIGTERM);
    EXPECT_EQ(modem.wait_exit(), 0);
}

}  // namespace
