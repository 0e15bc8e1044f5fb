// SPDX-License-Identifier: GPL-3.0-or-later
// A port mapping the test holds, installed into the comm driver as the
// program installs its settings' section "Ports".
#pragma once

#include <map>
#include <string>

#include "platform/comm.h"

class test_port_mapping {
public:
    test_port_mapping() {
        set_com_port_mapping({[this](unsigned n) {
                                  const auto found = ports_.find(n);
                                  return found == ports_.end() ? std::string() : found->second;
                              },
                              "[Ports]"});
    }
    ~test_port_mapping() { set_com_port_mapping({}); }
    test_port_mapping(const test_port_mapping&) = delete;
    test_port_mapping& operator=(const test_port_mapping&) = delete;

    void map(unsigned n, const std::string& device) { ports_[n] = device; }

private:
    std::map<unsigned, std::string> ports_;
};
