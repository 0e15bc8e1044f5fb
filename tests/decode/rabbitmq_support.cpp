// SPDX-License-Identifier: GPL-3.0-or-later
#include "rabbitmq_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "broker_support.h"
#include "decode_support.h"

namespace decode_test {

namespace {

const char* const SERVER = "/usr/lib/rabbitmq/bin/rabbitmq-server";
const char* const CTL = "/usr/lib/rabbitmq/bin/rabbitmqctl";
// Shared by all nodes of the process, not held per node: environment() hands the port to each, so
// start_epmd() must come before the first start().
int epmd_pid = -1;
int epmd_port = 0;

// Tells only that something listens on the loopback port, not that it answers the protocol. Each
// probe uses a fresh socket, so it can be polled.
bool takes_connections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Blocks until the program ends. A program ended by a signal gives -1, so it cannot pass for
// success.
int run_and_wait(const std::vector<std::string>& argv, const std::string& out) {
    const int pid = spawn_program(argv, out);
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool rabbitmq_installed() {
    return std::filesystem::exists(SERVER) && ::access("/usr/bin/epmd", X_OK) == 0;
}

// A port of its own keeps the test's nodes apart from an epmd that already runs on the machine.
bool test_rabbitmq::start_epmd(const std::string& directory) {
    epmd_port = free_port();
    epmd_pid = spawn_program({"epmd", "-port", std::to_string(epmd_port)}, directory + "/epmd.out");
    return wait_until([] { return takes_connections(epmd_port); }, 10000);
}

// Call it after the nodes have stopped, since rabbitmqctl finds them through epmd. A second call
// does nothing, as the pid is reset.
void test_rabbitmq::stop_epmd() {
    if (epmd_pid > 0) {
        ::kill(epmd_pid, SIGTERM);
        int status = 0;
        ::waitpid(epmd_pid, &status, 0);
    }
    epmd_pid = -1;
}

test_rabbitmq::test_rabbitmq(std::string directory, std::string name)
    : directory_(std::move(directory)), name_(std::move(name)) {}

std::string test_rabbitmq::node() const {
    return "zanvik-" + name_ + "@localhost";
}

std::string test_rabbitmq::url(const std::string& prefix) const {
    return "mqtt://127.0.0.1:" + std::to_string(mqtt_port_) + "/" + prefix;
}

std::string test_rabbitmq::log() const {
    return read_file(directory_ + "/" + name_ + ".out");
}

// The server and rabbitmqctl are both started with this list, so they agree on node name, cookie
// and epmd port. The configuration file is named without its .conf ending.
std::vector<std::string> test_rabbitmq::environment() const {
    const std::string base = directory_ + "/" + name_;
    return {"HOME=" + directory_,  // the cookie, shared by the test's nodes
            "RABBITMQ_MNESIA_BASE=" + base + "/mnesia",
            "RABBITMQ_LOG_BASE=" + base + "/log",
            "RABBITMQ_NODENAME=" + node(),
            "RABBITMQ_NODE_IP_ADDRESS=127.0.0.1",
            "RABBITMQ_NODE_PORT=" + std::to_string(amqp_port_),
            "RABBITMQ_DIST_PORT=" + std::to_string(amqp_port_ + 20000),
            "RABBITMQ_ENABLED_PLUGINS_FILE=" + base + "/enabled_plugins",
            "RABBITMQ_CONFIG_FILE=" + base + "/rabbitmq",
            "RABBITMQ_PID_FILE=" + base + "/pid",
            "ERL_EPMD_PORT=" + std::to_string(epmd_port)};
}

int test_rabbitmq::ctl(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"env"};
    for (const std::string& variable : environment()) {
        argv.push_back(variable);
    }
    argv.push_back(CTL);
    argv.insert(argv.end(), {"-n", node()});
    argv.insert(argv.end(), args.begin(), args.end());
    return run_and_wait(argv, directory_ + "/" + name_ + ".ctl");
}

// Ports and configuration are made on the first call only; a later start after stop() comes back
// at the same address with the same data. On false the launcher may still run, so stop() is still
// due.
bool test_rabbitmq::start(int limit_ms) {
    const std::string base = directory_ + "/" + name_;
    if (mqtt_port_ == 0) {
        std::filesystem::create_directories(base);
        mqtt_port_ = free_port();
        // The distribution port is this one plus 20000: below 45536 both fit.
        do {
            // At the limit of 45000 the distribution port is 65000, still under 65535.
            amqp_port_ = free_port();
        } while (amqp_port_ > 45000);
        write_file(base + "/enabled_plugins", "[rabbitmq_mqtt].\n");
        write_file(base + "/rabbitmq.conf",
                   "listeners.tcp.default = 127.0.0.1:" + std::to_string(amqp_port_) +
                       "\nmqtt.listeners.tcp.default = 127.0.0.1:" + std::to_string(mqtt_port_) +
                       "\nmqtt.allow_anonymous = true\nloopback_users = none\n"
                       "log.console = false\n");
    }
    // A pid left by an earlier start must not be read below as this one's.
    std::filesystem::remove(base + "/pid");
    std::vector<std::string> argv = {"env"};
    for (const std::string& variable : environment()) {
        argv.push_back(variable);
    }
    argv.push_back(SERVER);
    launcher_ = spawn_program(argv, base + ".out");
    const bool up = wait_until([&] { return takes_connections(mqtt_port_); }, limit_ms);
    std::ifstream(base + "/pid") >> pid_;
    return up;
}

void test_rabbitmq::stop() {
    if (launcher_ < 0) {
        return;
    }
    // The orderly stop comes first; the node is killed only if that fails and its pid is known.
    // The kill goes to the node itself, while the launcher is what is waited for.
    if (ctl({"stop"}) != 0 && pid_ > 0) {
        ::kill(pid_, SIGKILL);
    }
    int status = 0;
    ::waitpid(launcher_, &status, 0);
    launcher_ = pid_ = -1;
}

// A node can join only while its application is stopped, and the other node must be running. The
// first failing step ends the chain, which may leave the application stopped. MQTT goes down with
// it, so the port is awaited again.
bool test_rabbitmq::join(const test_rabbitmq& other) {
    return ctl({"stop_app"}) == 0 && ctl({"join_cluster", other.node()}) == 0 &&
           ctl({"start_app"}) == 0 &&
           wait_until([&] { return takes_connections(mqtt_port_); }, 60000);
}

}  // namespace decode_test
