// SPDX-License-Identifier: GPL-3.0-or-later
// A real RabbitMQ node (Debian's, with its MQTT plugin) for the tests, in a
// temporary directory of its own: its database, logs, Erlang cookie, node
// name and ports belong to the test, and so does the epmd it registers with.
// Several nodes of one test share the epmd and the cookie, so that they can
// form a cluster.
#pragma once

#include <string>
#include <vector>

namespace decode_test {

class test_rabbitmq {
public:
    // `directory` holds every node of the test; `name` names this node.
    test_rabbitmq(std::string directory, std::string name);
    test_rabbitmq(const test_rabbitmq&) = delete;
    test_rabbitmq& operator=(const test_rabbitmq&) = delete;
    ~test_rabbitmq() { stop(); }

    // Starts the node (the first start picks its ports; a restart keeps
    // them) and waits until its MQTT listener takes connections.
    bool start(int limit_ms = 90000);
    void stop();  // gracefully, as an operator would, and waits
    // Makes this (started) node a member of `other`'s cluster.
    bool join(const test_rabbitmq& other);

    int mqtt_port() const { return mqtt_port_; }
    std::string url(const std::string& prefix = "zanvik") const;
    std::string node() const;
    std::string log() const;

    // The test's own epmd, ended with the last node (call once per test).
    static bool start_epmd(const std::string& directory);
    static void stop_epmd();

private:
    std::vector<std::string> environment() const;
    int ctl(const std::vector<std::string>& args) const;

    std::string directory_;
    std::string name_;
    int mqtt_port_ = 0;
    int amqp_port_ = 0;
    int pid_ = -1;  // the Erlang VM's, from its pid file
    int launcher_ = -1;
};

// Whether RabbitMQ is installed here (the tests say so and skip when not).
bool rabbitmq_installed();

}  // namespace decode_test
