// SPDX-License-Identifier: GPL-3.0-or-later
// A real Mosquitto broker for the publishing tests, started by each test on
// 127.0.0.1 at a free port of its own, and mosquitto_sub as the subscriber
// that a dashboard would be: every message one line in a file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decode_support.h"

namespace decode_test {

// Starts a system program (looked up on PATH) with stdout and stderr into
// `out_path`; its process id.
int spawn_program(const std::vector<std::string>& argv, const std::string& out_path);

class test_broker {
public:
    explicit test_broker(std::string directory) : directory_(std::move(directory)) {}
    test_broker(const test_broker&) = delete;
    test_broker& operator=(const test_broker&) = delete;
    // Its directory (the test's own) goes with it.
    ~test_broker() {
        stop();
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

    // Only clients with this user and password may connect (before start).
    void require_password(const std::string& user, const std::string& password);
    // Sessions and their subscriptions survive a restart, even after a kill.
    void keep_sessions() { persistent_ = true; }
    // At most this many messages wait for a client that is away (before start).
    void limit_queue(int messages) { queue_limit_ = messages; }
    // Speaks TLS only, with this certificate and key (before start).
    void serve_tls(const std::string& certificate, const std::string& key) {
        certificate_ = certificate;
        key_ = key;
    }

    // The first start picks a free port; a restart uses the same one. False
    // when the broker does not accept connections within the deadline.
    bool start();
    void kill();  // SIGKILL: the broker dies mid-stream
    void stop();  // SIGTERM, and waits for it

    int port() const { return port_; }
    std::string url(const std::string& prefix = "zanvik") const;
    std::string log() const;
    int count_in_log(const std::string& text) const;

private:
    void write_config() const;

    std::string directory_;
    int port_ = 0;
    int pid_ = -1;
    bool persistent_ = false;
    int queue_limit_ = 0;  // 0: no bound a test could reach
    std::string certificate_;
    std::string key_;
    std::string password_file_;
};

// A test with a broker of its own and a temporary directory that holds the
// user's configuration: programs run with `config_env` in their environment.
class broker_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        directory = make_temp_directory();
        config_env = "XDG_CONFIG_HOME=" + directory + "/config";
        std::filesystem::create_directories(directory + "/config/zanvik");
    }
    void TearDown() override {
        broker.stop();
        std::filesystem::remove_all(directory);
    }

    std::string path(const std::string& name) const { return directory + "/" + name; }

    std::string directory;
    std::string config_env;
    test_broker broker{make_temp_directory()};
};

// mosquitto_sub on the given topics at QoS 1, printing each message with
// `format` (mosquitto_sub -F) as one line of `path`.
class test_subscriber {
public:
    test_subscriber(const test_broker& broker, const std::vector<std::string>& topics,
                    const std::string& format, std::string path, const std::string& id,
                    bool persistent = false, const std::vector<std::string>& extra = {});
    test_subscriber(const test_subscriber&) = delete;
    test_subscriber& operator=(const test_subscriber&) = delete;
    ~test_subscriber() { stop(); }

    // Waits until the broker has its subscription (its log says so).
    bool wait_subscribed(const test_broker& broker, int limit_ms = 30000) const;
    // Waits until at least `count` lines have arrived.
    bool wait_lines(std::size_t count, int limit_ms = 60000) const;
    std::vector<std::string> lines() const;
    void stop();

private:
    std::string path_;
    std::string id_;
    int pid_ = -1;
};

// Waits until `done` holds, polling; false after limit_ms.
template <typename F>
bool wait_until(F done, int limit_ms);

// A free TCP port on 127.0.0.1 (bound, read back and released).
int free_port();

// Hex of bytes, as mosquitto_sub's %x prints a payload.
std::string hex_of(const std::string& bytes);

}  // namespace decode_test

#include <unistd.h>

template <typename F>
bool decode_test::wait_until(F done, int limit_ms) {
    for (int waited = 0; waited < limit_ms; waited += 20) {
        if (done()) {
            return true;
        }
        ::usleep(20000);
    }
    return done();
}
