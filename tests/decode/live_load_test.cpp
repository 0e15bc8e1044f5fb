// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode --live under load and faults, through real pseudo-terminals:
// back-to-back blocks each recorded with their own check result, a burst
// that the program cannot keep up with held by the kernel, hang-ups idle and
// mid-block, a run stopped mid-block, and the log kept a whole number of
// blocks under a file size limit, on a full file system and over a partial
// block left behind.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "decode_support.h"
#include "sim/sim_block.h"

namespace {

using namespace decode_test;
using steady = std::chrono::steady_clock;

// Block n of a test stream: a Q block whose bytes 1 to 3 hold n, and on the
// wire every third block damaged in its payload. Every byte is printable and
// none is a comma or a quote, so that a CSV row is one line of plain fields.
constexpr std::uint8_t PRINTABLE_BASE = 0x30;
sim_block block_data(std::size_t n) {
    sim_block block{};
    block[0] = 'Q';
    for (std::size_t i = 4; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(PRINTABLE_BASE + (i * 7 + n) % 64);
    }
    for (std::size_t digit = 0; digit < 3; ++digit) {
        block[1 + digit] = static_cast<std::uint8_t>(PRINTABLE_BASE + (n >> (6 * digit)) % 64);
    }
    return block;
}
bool damaged(std::size_t n) {
    return n % 3 == 2;
}
std::vector<std::uint8_t> wire_of(std::size_t n) {
    std::vector<std::uint8_t> wire = wire_form(block_data(n), modem_type::mk2);
    if (damaged(n)) {
        wire[200] ^= 0x04;
    }
    return wire;
}
std::string logged_form(std::size_t n) {
    sim_block block = block_data(n);
    if (damaged(n)) {
        block[200] ^= 0x04;
        block[0] |= 0x80;
    }
    return std::string(block.begin(), block.end());
}
std::string logged_stream(std::size_t first, std::size_t count) {
    std::string bytes;
    for (std::size_t n = first; n < first + count; ++n) {
        bytes += logged_form(n);
    }
    return bytes;
}
std::vector<std::uint8_t> wire_stream(std::size_t first, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t n = first; n < first + count; ++n) {
        const std::vector<std::uint8_t> wire = wire_of(n);
        bytes.insert(bytes.end(), wire.begin(), wire.end());
    }
    return bytes;
}

// The pseudo-terminal the test plays the modem on.
struct modem_line {
    int master = -1;
    std::string slave;

    bool open_line() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            return false;
        }
        slave = ptsname(master);
        return true;
    }
    // Everything, as fast as the kernel takes it; gives up at a deadline so
    // that a reader that stopped cannot hang the test.
    bool send(const std::vector<std::uint8_t>& bytes) {
        const auto deadline = steady::now() + std::chrono::seconds(120);
        std::size_t at = 0;
        while (at < bytes.size() && steady::now() < deadline) {
            pollfd entry{master, POLLOUT, 0};
            if (::poll(&entry, 1, 100) <= 0) {
                continue;
            }
            const ssize_t n = ::write(master, bytes.data() + at, bytes.size() - at);
            if (n > 0) {
                at += static_cast<std::size_t>(n);
            }
        }
        return at == bytes.size();
    }
    void hang_up() {
        if (master >= 0) {
            ::close(master);
            master = -1;
        }
    }
};

// zanvik-decode running with its standard output drained into `out` by a
// thread (so that it never waits on a full pipe) and its errors in a file.
class live_tool {
public:
    void start(const std::vector<std::string>& args, const std::vector<std::string>& env,
               const std::string& err_path, rlim_t file_size_limit = RLIM_INFINITY) {
        err_path_ = err_path;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            ::dup2(fds[1], 1);
            const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, 2);
            const int in = ::open("/dev/null", O_RDONLY);
            ::dup2(in, 0);
            // As `prlimit --fsize` would run it.
            rlimit limit{file_size_limit, file_size_limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            for (const std::string& entry : env) {
                ::putenv(const_cast<char*>(entry.c_str()));
            }
            const std::string path = bin_path("zanvik-decode");
            std::vector<char*> argv{const_cast<char*>(path.c_str())};
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(path.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        reader_ = std::thread([this, fd = fds[0]] {
            char buffer[65536];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
                const std::lock_guard<std::mutex> lock(mutex_);
                out_.append(buffer, static_cast<std::size_t>(n));
            }
            ::close(fd);
        });
    }
    ~live_tool() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            finish(10000);
        }
    }

    std::vector<std::string> lines() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return split_lines(out_);
    }
    // Waits (bounded, so a fault fails instead of hanging) for `count` lines.
    bool wait_for_lines(std::size_t count, int limit_ms = 60000) {
        const auto deadline = steady::now() + std::chrono::milliseconds(limit_ms);
        while (lines().size() < count) {
            if (steady::now() > deadline || exited()) {
                return lines().size() >= count;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // The exit status, or -1 when it had to be killed after limit_ms.
    int finish(int limit_ms = 60000) {
        const auto deadline = steady::now() + std::chrono::milliseconds(limit_ms);
        int status = 0;
        while (pid_ > 0 && !reaped_) {
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                reaped_ = true;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            } else if (steady::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                reaped_ = true;
                status_ = -1;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (reader_.joinable()) {
            reader_.join();
        }
        pid_ = -1;
        return status_;
    }
    std::string errors() const { return read_file(err_path_); }
    void signal(int number) const { ::kill(pid_, number); }

private:
    bool exited() {
        int status = 0;
        if (!reaped_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return reaped_;
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = -1;
    std::string err_path_;
    std::thread reader_;
    std::mutex mutex_;
    std::string out_;
};

// The CRC column of CSV rows (after the header): "OK" or "Fail" each.
std::vector<std::string> crc_column(const std::vector<std::string>& rows) {
    std::vector<std::string> column;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::size_t first = rows[i].find(',');
        const std::size_t second = rows[i].find(',', first + 1);
        const std::size_t third = rows[i].find(',', second + 1);
        column.push_back(rows[i].substr(second + 1, third - second - 1));
    }
    return column;
}
std::vector<std::string> expected_crcs(std::size_t first, std::size_t count) {
    std::vector<std::string> column;
    for (std::size_t n = first; n < first + count; ++n) {
        column.push_back(damaged(n) ? "Fail" : "OK");
    }
    return column;
}

class live_load_test : public ::testing::Test {
protected:
    void SetUp() override {
        directory = make_temp_directory();
        std::filesystem::create_directories(directory + "/config/zanvik");
        std::filesystem::create_directories(directory + "/tmp");
        write_file(directory + "/config/zanvik/ZANVIK.INI", "[COM]\nSpeed=38400\nModem=514\n");
        env = {"XDG_CONFIG_HOME=" + directory + "/config", "TMPDIR=" + directory + "/tmp"};
        log_path = directory + "/pass.DAT";
        err_path = directory + "/err";
        ASSERT_TRUE(line.open_line());
    }
    void TearDown() override {
        line.hang_up();
        if (!mounted.empty()) {
            ::umount2(mounted.c_str(), MNT_DETACH);
        }
        std::filesystem::remove_all(directory);
    }

    // Starts the tool on the line and waits until it listens: the CSV header
    // is written once the port is open and its old input flushed.
    void start_tool(live_tool& tool, std::vector<std::string> extra = {},
                    rlim_t file_size_limit = RLIM_INFINITY) {
        std::vector<std::string> args{"--live", line.slave, "--log", log_path};
        args.insert(args.end(), extra.begin(), extra.end());
        tool.start(args, env, err_path, file_size_limit);
        ASSERT_TRUE(tool.wait_for_lines(1)) << tool.errors();
    }
    // The run's own settings directory is gone once it has ended.
    bool settings_directory_removed() const {
        return std::filesystem::is_empty(directory + "/tmp");
    }

    std::string directory;
    std::vector<std::string> env;
    std::string log_path;
    std::string err_path;
    std::string mounted;  // a file system the test mounted, unmounted at its end
    modem_line line;
};

// Back-to-back blocks in one write: each record names its own block's check
// result, and the log holds the blocks byte for byte.
TEST_F(live_load_test, back_to_back_blocks_each_carry_their_own_check_result) {
    live_tool tool;
    start_tool(tool, {"--blocks", "15"});
    ASSERT_TRUE(line.send(wire_stream(0, 15)));
    EXPECT_EQ(tool.finish(), 0) << tool.errors();
    EXPECT_EQ(crc_column(tool.lines()), expected_crcs(0, 15));
    EXPECT_EQ(read_file(log_path), logged_stream(0, 15));
    EXPECT_EQ(tool.errors(), "");
    EXPECT_TRUE(settings_directory_removed());
}

// A burst far beyond what the program reads in the time waits in the kernel
// (the writer with it); after a pause the next blocks follow. None is lost.
TEST_F(live_load_test, a_burst_faster_than_the_program_reads_loses_no_block) {
    constexpr std::size_t burst = 3000;
    constexpr std::size_t later = 5;
    live_tool tool;
    start_tool(tool, {"--blocks", std::to_string(burst + later)});
    ASSERT_TRUE(line.send(wire_stream(0, burst)));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (std::size_t n = burst; n < burst + later; ++n) {
        ASSERT_TRUE(line.send(wire_of(n)));
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
    EXPECT_EQ(tool.finish(), 0) << tool.errors();
    EXPECT_EQ(crc_column(tool.lines()), expected_crcs(0, burst + later));
    EXPECT_TRUE(read_file(log_path) == logged_stream(0, burst + later));
    EXPECT_EQ(tool.errors(), "");
}

// A source that never stops, far faster than the program decodes: a stop
// signal still ends the run at once, between two blocks, and every block
// recorded is logged whole, in order, from the first.
TEST_F(live_load_test, a_stop_signal_ends_a_run_that_never_runs_dry) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        live_tool tool;
        start_tool(tool);
        std::atomic<bool> stop{false};
        std::thread source([&] {
            for (std::size_t n = 0; !stop; ++n) {
                const std::vector<std::uint8_t> wire = wire_of(n);
                for (std::size_t at = 0; at < wire.size() && !stop;) {
                    pollfd entry{line.master, POLLOUT, 0};
                    if (::poll(&entry, 1, 20) > 0) {
                        const ssize_t w = ::write(line.master, wire.data() + at, wire.size() - at);
                        at += w > 0 ? static_cast<std::size_t>(w) : 0;
                    }
                }
            }
        });
        ASSERT_TRUE(tool.wait_for_lines(200)) << tool.errors();
        const auto signalled = steady::now();
        tool.signal(signal);
        const int status = tool.finish(10000);
        const auto took = steady::now() - signalled;
        stop = true;
        source.join();
        EXPECT_EQ(status, 0) << tool.errors();
        // Far more than it takes, far less than the source would ever need.
        EXPECT_LT(took, std::chrono::seconds(2));
        const std::size_t recorded = tool.lines().size() - 1;  // after the CSV header
        const std::string logged = read_file(log_path);
        EXPECT_TRUE(logged == logged_stream(0, recorded))
            << recorded << " blocks recorded, " << logged.size() << " bytes logged";
        std::filesystem::remove(log_path);
    }
}

// The modem hangs up mid-block: the run ends with its message and status 1,
// with every completed block logged and recorded.
TEST_F(live_load_test, a_hang_up_mid_block_ends_the_run_with_the_completed_blocks) {
    live_tool tool;
    start_tool(tool);
    std::vector<std::uint8_t> bytes = wire_stream(0, 2);
    const std::vector<std::uint8_t> part = wire_of(2);
    bytes.insert(bytes.end(), part.begin(), part.begin() + 200);
    ASSERT_TRUE(line.send(bytes));
    ASSERT_TRUE(tool.wait_for_lines(3));
    line.hang_up();
    EXPECT_EQ(tool.finish(10000), 1);
    EXPECT_NE(tool.errors().find("port " + line.slave + " (" + line.slave + ") was lost"),
              std::string::npos)
        << tool.errors();
    EXPECT_EQ(read_file(log_path), logged_stream(0, 2));
    EXPECT_EQ(tool.lines().size(), 3u);
    EXPECT_TRUE(settings_directory_removed());
}

// The modem program killed in its pause between blocks: the idle line's
// hang-up ends the run just the same.
TEST_F(live_load_test, the_modem_killed_in_its_pause_ends_the_run) {
    running_program modem = start_program(
        "zanvik-modem",
        {"--baud", "38400", "--pause-ms", "3000", "--blocks", "50", "--start-time", "1767225600"});
    const std::string pty = read_line(modem);
    ASSERT_FALSE(pty.empty());
    live_tool tool;
    tool.start({"--live", pty, "--log", log_path, "--format", "jsonl"}, env, err_path);
    ASSERT_TRUE(tool.wait_for_lines(1)) << tool.errors();
    ::kill(modem.pid, SIGKILL);
    wait_program(modem);
    EXPECT_EQ(tool.finish(10000), 1);
    EXPECT_NE(tool.errors().find("was lost"), std::string::npos) << tool.errors();
    const std::string logged = read_file(log_path);
    EXPECT_EQ(logged.size() % 512, 0u);
    EXPECT_EQ(logged.size() / 512, tool.lines().size());
    EXPECT_TRUE(settings_directory_removed());
}

// The process stopped for longer than the reception timer, mid-block or
// between blocks, while the modem goes on: what the kernel held meanwhile
// belongs to the block the stop cut short. Once the run goes on, the timer
// that is long overdue drops nothing that is waiting, and every block, those
// before, during and after the stop, is logged whole and in order.
TEST_F(live_load_test, a_run_stopped_mid_block_logs_every_block_once_it_goes_on) {
    constexpr std::size_t before = 3;  // blocks sent whole before the stop
    constexpr std::size_t during = 3;  // blocks sent while the run is stopped
    constexpr std::size_t after = 2;   // blocks sent after it, each after a pause
    constexpr std::size_t total = before + 1 + during + after;
    for (const std::size_t part : {std::size_t{200}, std::size_t{513}}) {
        SCOPED_TRACE("stopped " + std::to_string(part) + " bytes into a block");
        live_tool tool;
        start_tool(tool, {"--blocks", std::to_string(total)});
        const std::vector<std::uint8_t> cut = wire_of(before);
        std::vector<std::uint8_t> first = wire_stream(0, before);
        first.insert(first.end(), cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(part));
        ASSERT_TRUE(line.send(first));
        ASSERT_TRUE(tool.wait_for_lines(1 + before)) << tool.errors();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the part is read
        tool.signal(SIGSTOP);
        std::vector<std::uint8_t> rest(cut.begin() + static_cast<std::ptrdiff_t>(part), cut.end());
        const std::vector<std::uint8_t> more = wire_stream(before + 1, during);
        rest.insert(rest.end(), more.begin(), more.end());
        ASSERT_TRUE(line.send(rest));
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        tool.signal(SIGCONT);
        for (std::size_t n = before + 1 + during; n < total; ++n) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            ASSERT_TRUE(line.send(wire_of(n)));
        }
        EXPECT_EQ(tool.finish(10000), 0) << tool.errors();
        EXPECT_EQ(crc_column(tool.lines()), expected_crcs(0, total));
        EXPECT_TRUE(read_file(log_path) == logged_stream(0, total));
        EXPECT_EQ(tool.errors(), "");
        std::filesystem::remove(log_path);
    }
}

// Over a file size limit the write of block 20 comes up short: the log is
// cut back to 19 whole blocks, the run ends with its one-line message, and a
// later run appends at the block boundary so that every block plays back.
TEST_F(live_load_test, a_file_size_limit_leaves_whole_blocks_and_a_later_run_appends) {
    {
        live_tool tool;
        start_tool(tool, {}, 10000);
        ASSERT_TRUE(line.send(wire_stream(0, 25)));
        EXPECT_EQ(tool.finish(), 1);
        EXPECT_EQ(tool.errors(),
                  "zanvik-decode: Logging Error: Unable to write to the log file. (File too "
                  "large)\n");
        EXPECT_EQ(read_file(log_path), logged_stream(0, 19));
        EXPECT_TRUE(settings_directory_removed());
    }
    line.hang_up();
    ASSERT_TRUE(line.open_line());
    live_tool again;
    start_tool(again, {"--blocks", "3"});
    ASSERT_TRUE(line.send(wire_stream(19, 3)));
    EXPECT_EQ(again.finish(), 0) << again.errors();
    EXPECT_EQ(read_file(log_path), logged_stream(0, 22));
    const program_result played = run_program("zanvik-decode", {log_path}, env);
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(crc_column(split_lines(played.out)), expected_crcs(0, 22));
}

// A partial block left at the end of the log is cut off, with a word on
// standard error, before the first block is appended.
TEST_F(live_load_test, a_partial_block_at_the_end_of_the_log_is_cut_off_first) {
    write_file(log_path, logged_stream(0, 2) + std::string(272, 'x'));
    live_tool tool;
    start_tool(tool, {"--blocks", "2"});
    ASSERT_TRUE(line.send(wire_stream(2, 2)));
    EXPECT_EQ(tool.finish(), 0);
    EXPECT_EQ(tool.errors(), "zanvik-decode: the log file " + log_path +
                                 " ended in a partial block of 272 bytes, which was cut off\n");
    EXPECT_EQ(read_file(log_path), logged_stream(0, 4));
}

// On a file system that fills up the log ends at the last whole block; once
// there is room again a later run goes on from there.
TEST_F(live_load_test, a_full_file_system_leaves_whole_blocks_and_a_later_run_appends) {
    const std::string volume = directory + "/volume";
    std::filesystem::create_directories(volume);
    if (::mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=32k") != 0) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    mounted = volume;
    const std::string filler = volume + "/filler";
    write_file(filler, std::string(12 * 1024, 'f'));
    log_path = volume + "/pass.DAT";
    {
        live_tool tool;
        start_tool(tool);
        ASSERT_TRUE(line.send(wire_stream(0, 60)));
        EXPECT_EQ(tool.finish(), 1);
        EXPECT_NE(tool.errors().find("Unable to write to the log file. (No space left on device)"),
                  std::string::npos)
            << tool.errors();
    }
    const std::string logged = read_file(log_path);
    const std::size_t kept = logged.size() / 512;
    EXPECT_EQ(logged.size() % 512, 0u);
    EXPECT_GT(kept, 0u);
    EXPECT_EQ(logged, logged_stream(0, kept));
    std::filesystem::remove(filler);
    line.hang_up();
    ASSERT_TRUE(line.open_line());
    {
        live_tool again;
        start_tool(again, {"--blocks", "3"});
        ASSERT_TRUE(line.send(wire_stream(kept, 3)));
        EXPECT_EQ(again.finish(), 0) << again.errors();
    }
    EXPECT_EQ(read_file(log_path), logged_stream(0, kept + 3));
}

}  // namespace
