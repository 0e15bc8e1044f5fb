// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_support.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "common/block.h"
#include "support/scratch_directory.h"

namespace decode_test {

// Runs programs for the tests as child processes and provides the files and block data the tests
// work on. run_to_end() and run_program_with_input() return once the child has ended, with its
// output collected from files, while start_program() returns at once and leaves a pipe for
// read_line() until wait_program() closes it. All of them start the child through exec_program()
// and wait in wait_for(), which kills one that overruns its limit. A program named without a slash
// is taken from the build's directory.
std::string bin_path(const std::string& program) {
    return std::string(ZANVIK_BIN_DIR) + "/" + program;
}

namespace {

// Called only in a forked child and never returns. If execv() fails the child ends with 127, the
// shell's status for a command not found. It uses _exit() so that buffers and exit handlers copied
// from the test process do not run a second time.
[[noreturn]] void exec_program(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& env) {
    // putenv() keeps the pointer and does not copy, so the strings must live until execv(); the
    // caller's vector sees to that. The entries, "NAME=value", add to the inherited environment or
    // override it.
    for (const std::string& entry : env) {
        ::putenv(const_cast<char*>(entry.c_str()));
    }
    std::vector<char*> argv;
    const std::string path = program.find('/') == std::string::npos ? bin_path(program) : program;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    // execv() finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
}

// Polls every 10 ms and returns the exit status, or -1 when a signal ended the child or the limit
// ran out. Only the sleeps are counted, so the real time can be somewhat longer than limit_ms.
int wait_for(int pid, int limit_ms) {
    int status = 0;
    for (int waited = 0;; waited += 10) {
        const int done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // After the kill a blocking waitpid() collects the child, so that no zombie is left.
        if (waited >= limit_ms) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "program " << pid << " did not end and was killed";
            return -1;
        }
        ::usleep(10000);
    }
}

}  // namespace

namespace {

constexpr uid_t NOBODY = 65534;

// The exit status of a child that could not run the program as "nobody".
constexpr int NOT_RUN_UNPRIVILEGED = 125;

// "nobody" may not enter the checkout (a home directory or a `mktemp -d` is
// closed to others), so it runs a copy of the program from a directory it may
// enter: `directory`, opened to others for the purpose. The programs it hands
// a run to (zanvik-decode's helpers) go beside it, where it looks for them.
std::string copy_for_nobody(const std::string& program, const std::string& directory) {
    namespace fs = std::filesystem;
    // Helpers that do not exist are skipped, so a program without any is copied alone.
    for (const std::string& name : {program + "-services", program + "-pictures", program}) {
        if (fs::exists(bin_path(name))) {
            fs::copy_file(bin_path(name), directory + "/" + name,
                          fs::copy_options::overwrite_existing);
            fs::permissions(directory + "/" + name, fs::perms(0755));
        }
    }
    fs::permissions(directory, fs::perms(0755));
    return directory + "/" + program;
}

// Output goes to files and not to pipes, so a child that writes a lot cannot block while the
// parent merely waits for it.
program_result run_to_end(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env, int limit_ms, bool unprivileged) {
    const scratch_directory scratch("zanvik-decode-test");
    const std::string directory = scratch.string();
    const std::string out_path = directory + "/out";
    const std::string err_path = directory + "/err";
    // Only root can change to another user; for anyone else the run goes ahead as the current
    // user.
    unprivileged = unprivileged && ::geteuid() == 0;
    const std::string path = unprivileged ? copy_for_nobody(program, directory) : program;
    const pid_t child = ::fork();
    if (child == 0) {
        // Opened before the change of user, so "nobody" needs no right to create files here; the
        // open descriptors stay usable afterwards.
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // The order matters: changing groups needs root, which setuid() gives up, so it comes
        // last.
        if (unprivileged &&
            (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) {
            ::_exit(126);
        }
        // The temporary directory itself may lie where "nobody" may not go;
        // the test's working directory (in the checkout) too, so it runs there.
        if (unprivileged &&
            (::access(path.c_str(), X_OK) != 0 || ::chdir(directory.c_str()) != 0)) {
            ::_exit(NOT_RUN_UNPRIVILEGED);
        }
        exec_program(path, args, env);
    }
    program_result result;
    result.status = wait_for(child, limit_ms);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    // The program might itself exit with 125. An empty error file is what tells a child that gave
    // up before exec from a program that reported something.
    if (unprivileged && result.status == NOT_RUN_UNPRIVILEGED && result.err.empty()) {
        result.not_run = "\"nobody\" may not reach " + path + " (under TMPDIR " +
                         std::filesystem::temp_directory_path().string() +
                         "); give a TMPDIR that others may enter";
    }
    return result;
}

}  // namespace

program_result run_program(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, int limit_ms) {
    return run_to_end(program, args, env, limit_ms, false);
}

program_result run_program_unprivileged(const std::string& program,
                                        const std::vector<std::string>& args,
                                        const std::vector<std::string>& env) {
    return run_to_end(program, args, env, 60000, true);
}

namespace {

// A pipe, then a child process that shares it: the child's id, or 0 in the
// child itself. Each side closes the end it does not use.
pid_t fork_with_pipe(int fds[2]) {
    // The pipe must exist before the fork for both processes to hold it.
    if (::pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    return ::fork();
}

// Writes all of `bytes` to `fd`, then closes it; false when the reader went
// away first (the write fails with EPIPE: SIGPIPE is ignored meanwhile).
bool feed(int fd, const std::string& bytes) {
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);
    std::size_t done = 0;
    bool all = true;
    while (done < bytes.size()) {
        // write() may take fewer bytes than it was given, so the next call goes on from where this
        // one stopped.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            all = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    ::sigaction(SIGPIPE, &previous, nullptr);
    return all;
}

}  // namespace

// The child must close its copy of the write end: while it held one, its own standard input would
// never reach end of file.
program_result run_program_with_input(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const std::string& input, bool* input_written, int limit_ms) {
    const scratch_directory directory("zanvik-decode-test");
    const std::string out_path = directory.string() + "/out";
    const std::string err_path = directory.string() + "/err";
    int fds[2];
    const pid_t child = fork_with_pipe(fds);
    if (child == 0) {
        ::close(fds[1]);
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fds[0], 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        exec_program(program, args, {});
    }
    ::close(fds[0]);
    // Runs after the fork, so the child does not inherit the ignored SIGPIPE. The time limit
    // starts only once all the input is written or refused.
    const bool all = feed(fds[1], input);
    if (input_written != nullptr) {
        *input_written = all;
    }
    program_result result;
    result.status = wait_for(child, limit_ms);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}

// Standard output is the pipe that read_line() reads. Standard error is appended to err_path, so
// several starts can share one file; with an empty path it stays that of the test.
running_program start_program(const std::string& program, const std::vector<std::string>& args,
                              const std::vector<std::string>& env, const std::string& err_path) {
    int fds[2];
    const pid_t child = fork_with_pipe(fds);
    if (child == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 1);
        if (!err_path.empty()) {
            const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(err, 2);
        }
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        exec_program(program, args, env);
    }
    ::close(fds[1]);
    // As the parent has closed its write end, a reader sees end of file once the child's copies
    // are closed. The caller now owns the process and the read end, and gives up both through
    // wait_program().
    return {child, fds[0]};
}

// Reads byte by byte so that nothing beyond the newline is taken from the pipe and lost to the
// next call. It blocks without a time limit, and at end of file returns what it has, so an empty
// result can be a blank line or the end.
std::string read_line(const running_program& program) {
    std::string line;
    char c = 0;
    while (::read(program.out, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

// Does not drain the pipe while waiting: a child with more to write than the pipe holds would
// block until the limit and be killed, so expected output should be read first.
int wait_program(running_program& program, int limit_ms) {
    const int status = wait_for(program.pid, limit_ms);
    if (program.out >= 0) {
        ::close(program.out);
    }
    program = {};
    return status;
}

std::string make_temp_directory() {
    return make_scratch_directory("zanvik-decode-test").string();
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// "a\nb\n" gives two lines, not three: the final newline adds no empty entry. Empty text gives no
// lines, and blank lines in between are kept.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The file name is fixed, so a directory holds one such log. The start time is fixed too and does
// not come from the clock. A failed run is recorded as a test failure, but the path is returned
// all the same.
std::string modem_log(const std::string& directory, int blocks,
                      const std::vector<std::string>& extra) {
    const std::string path = directory + "/T260101.DAT";
    std::vector<std::string> args = {
        "--out", path, "--blocks", std::to_string(blocks), "--start-time", "1767225600"};
    args.insert(args.end(), extra.begin(), extra.end());
    const program_result made = run_program("zanvik-modem", args);
    EXPECT_EQ(made.status, 0) << made.err;
    return path;
}

// On failure `out` keeps its old value, since the exception comes before the assignment; on
// success `error` is left alone.
bool parse_json(const std::string& text, json_value& out, std::string& error) {
    try {
        out = json_value::parse(text);
    } catch (const json_value::parse_error& e) {
        error = e.what();
        return false;
    }
    return true;
}

// Bytes at the end that do not fill a block are dropped: two blocks and 10 bytes give two entries.
// joined() restores the input only when its length is a whole number of blocks.
std::vector<std::string> blocks_of(const std::string& bytes) {
    std::vector<std::string> blocks;
    for (std::size_t at = 0; at + DATA_BLOCK_SIZE <= bytes.size(); at += DATA_BLOCK_SIZE) {
        blocks.push_back(bytes.substr(at, DATA_BLOCK_SIZE));
    }
    return blocks;
}

std::string joined(const std::vector<std::string>& blocks) {
    std::string bytes;
    for (const std::string& block : blocks) {
        bytes += block;
    }
    return bytes;
}

// Works on a copy, which must be at least 301 bytes long. The OR leaves a flag that is already set
// as it is, while the XOR changes byte 300 whatever it held: 0x41 becomes 0x60.
std::string damaged(std::string block) {
    block[0] = static_cast<char>(block[0] | BAD_CRC_FLAG);
    block[300] = static_cast<char>(block[300] ^ 0x21);
    return block;
}

}  // namespace decode_test
