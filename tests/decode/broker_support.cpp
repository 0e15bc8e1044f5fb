// SPDX-License-Identifier: GPL-3.0-or-later
#include "broker_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "decode_support.h"

namespace decode_test {

namespace {

// Runs a real mosquitto broker and mosquitto_sub clients as child processes on the loopback
// address for the tests. The broker's settings go into a file written afresh at each start
// attempt, so a password must be required before start(). Children write their output to files,
// and the waits poll those files, the broker's log and its port. A broker keeps its port once
// started, so it can be ended and started again at the same address.
bool accepts_connections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// With WNOHANG, waitpid gives 0 only while the child runs. The call that finds it ended also reaps
// it, and later calls get -1, which reads as not running too.
bool still_running(int pid) {
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0;
}

// A program looked for on the PATH, then where the system's daemons lie:
// Debian puts the broker in /usr/sbin, which an ordinary user's PATH lacks.
std::string system_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream directories(std::string(path != nullptr ? path : "") +
                                   ":/usr/local/sbin:/usr/sbin:/sbin");
    for (std::string directory; std::getline(directories, directory, ':');) {
        const std::string candidate = directory + "/" + name;
        if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    // The bare name lets the exec fail in the child, which then exits with 127 and is seen by
    // start() as a broker that is not running.
    return name;
}

// Waits until the child is gone, so its port and files are no longer in use by it on return.
// Setting pid to -1 makes a second call do nothing.
void end_process(int& pid, int signal) {
    if (pid <= 0) {
        return;
    }
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

}  // namespace

// Returns as soon as the fork is done, before the program is known to run: a failed exec shows
// only as exit status 127, and a failed fork as -1.
int spawn_program(const std::vector<std::string>& argv, const std::string& out_path) {
    const pid_t child = ::fork();
    if (child == 0) {
        // A test that crashes takes its broker and subscribers with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Appending keeps the output of earlier runs when a broker is started again with the same
        // file.
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::dup2(in, 0);
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return child;
}

// The port is left at 0 in the address, so the kernel picks a free one and getsockname reads it
// back. The socket is closed again for the broker to bind that port.
int free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string hex_of(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // A plain char may be negative, and its shift would index before the table. As unsigned,
        // byte 0xe9 gives digits 14 and 9, "e9".
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

void test_broker::require_password(const std::string& user, const std::string& password) {
    password_file_ = directory_ + "/broker.passwd";
    // Without its -c option mosquitto_passwd expects the file to exist already.
    write_file(password_file_, "");
    const int pid = spawn_program({"mosquitto_passwd", "-b", password_file_, user, password},
                                  directory_ + "/passwd.out");
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("mosquitto_passwd failed: " +
                                 read_file(directory_ + "/passwd.out"));
    }
}

void test_broker::write_config() const {
    std::ostringstream config;
    // Started as root, the broker would become user "mosquitto", who may not
    // write the test's directory.
    const passwd* self = ::getpwuid(::getuid());
    if (self != nullptr) {
        config << "user " << self->pw_name << "\n";
    }
    config << "listener " << port_ << " 127.0.0.1\n";
    if (password_file_.empty()) {
        config << "allow_anonymous true\n";
    } else {
        config << "allow_anonymous false\npassword_file " << password_file_ << "\n";
    }
    // With autosave_on_changes the interval counts changes instead of seconds, so state is saved
    // while the broker runs and does not depend on a clean exit, which kill() never allows.
    if (persistent_) {
        config << "persistence true\npersistence_location " << directory_ << "/\n"
               << "autosave_interval 1\nautosave_on_changes true\n";
    }
    if (!certificate_.empty()) {
        config << "certfile " << certificate_ << "\nkeyfile " << key_ << "\n";
    }
    // Unless a test sets a bound of its own, the queue is large enough that a
    // subscriber slowed by a loaded machine never loses a message at the broker.
    config << "max_queued_messages " << (queue_limit_ > 0 ? queue_limit_ : 1000000) << "\n";
    // The subscribe lines are what wait_subscribed() looks for.
    config << "log_dest file " << directory_ << "/broker.log\n"
           << "log_type error\nlog_type warning\nlog_type notice\nlog_type information\n"
           << "log_type subscribe\nconnection_messages true\n";
    write_file(directory_ + "/broker.conf", config.str());
}

bool test_broker::start() {
    // Another program may take the port between finding it and binding it:
    // then the next free one is tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A port kept from an earlier start is reused, as clients hold its address; only a first
        // start may move to another port.
        const bool restart = port_ != 0;
        if (!restart) {
            port_ = free_port();
        }
        write_config();
        pid_ = spawn_program({system_program("mosquitto"), "-c", directory_ + "/broker.conf"},
                             directory_ + "/broker.out");
        // The wait also ends when the child dies, so a refused configuration does not cost the
        // full 20 seconds. A connection alone proves little, since another program may hold the
        // port, hence the second look at the child.
        const bool up =
            wait_until([&] { return !still_running(pid_) || accepts_connections(port_); }, 20000);
        if (up && still_running(pid_)) {
            return true;
        }
        end_process(pid_, SIGKILL);
        if (restart) {
            ::usleep(200000);  // the old listener may linger a moment
        } else {
            port_ = 0;
        }
    }
    return false;
}

void test_broker::kill() {
    end_process(pid_, SIGKILL);
}

void test_broker::stop() {
    end_process(pid_, SIGTERM);
}

std::string test_broker::url(const std::string& prefix) const {
    return "mqtt://127.0.0.1:" + std::to_string(port_) + "/" + prefix;
}

std::string test_broker::log() const {
    return read_file(directory_ + "/broker.log");
}

int test_broker::count_in_log(const std::string& text) const {
    const std::string all = log();
    int count = 0;
    // The search moves on by one character, so overlapping matches count: "aa" is found twice in
    // "aaa".
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) {
        ++count;
    }
    return count;
}

test_subscriber::test_subscriber(const test_broker& broker, const std::vector<std::string>& topics,
                                 const std::string& format, std::string path, const std::string& id,
                                 bool persistent, const std::vector<std::string>& extra)
    : path_(std::move(path)), id_(id) {
    std::vector<std::string> argv = {"mosquitto_sub",
                                     "-h",
                                     "127.0.0.1",
                                     "-p",
                                     std::to_string(broker.port()),
                                     "-V",
                                     "5",
                                     "-q",
                                     "1",
                                     "-i",
                                     id_,
                                     "-F",
                                     format};
    if (persistent) {
        // Keeps the session on the broker for 600 seconds after a disconnect, so a later
        // subscriber with the same id can take it up.
        argv.insert(argv.end(), {"-c", "-x", "600"});
    }
    for (const std::string& topic : topics) {
        argv.insert(argv.end(), {"-t", topic});
    }
    argv.insert(argv.end(), extra.begin(), extra.end());
    // Emptied first because the child appends, and lines of an earlier run would be counted as
    // this one's.
    write_file(path_, "");
    pid_ = spawn_program(argv, path_);
}

bool test_subscriber::wait_subscribed(const test_broker& broker, int limit_ms) const {
    // The broker logs a subscription as client id, QoS and topic, and the 1 matches the -q above.
    // The whole log is searched, so the id must be new to it for the wait to mean this subscriber.
    return wait_until([&] { return broker.count_in_log(id_ + " 1 ") > 0; }, limit_ms);
}

bool test_subscriber::wait_lines(std::size_t count, int limit_ms) const {
    return wait_until([&] { return lines().size() >= count; }, limit_ms);
}

std::vector<std::string> test_subscriber::lines() const {
    // The last line counts only once its line end is there.
    const std::string text = read_file(path_);
    // "a\nb" yields only "a". With no line end at all, rfind gives npos, which plus 1 wraps to 0
    // and leaves nothing.
    std::vector<std::string> all = split_lines(text.substr(0, text.rfind('\n') + 1));
    return all;
}

void test_subscriber::stop() {
    end_process(pid_, SIGTERM);
}

}  // namespace decode_test
