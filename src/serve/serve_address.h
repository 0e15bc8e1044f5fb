// SPDX-License-Identifier: GPL-3.0-or-later
// The server's address, "ADDR:PORT" ("127.0.0.1:8080", "[::1]:8080",
// "0.0.0.0:8080", "localhost:8080"; port 0 takes any free port), and whether
// it is the loopback only.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* DEFAULT_SERVE_ADDRESS = "127.0.0.1:8080";

struct serve_address {
    std::string host;  // without brackets
    int port = 0;
};

// False with a message for a malformed address or port.
bool parse_serve_address(std::string_view text, serve_address& out, std::string& error);
// True when `text` has the form of an address (a host, a colon and digits),
// so that the command line can tell it from a FILE.
bool looks_like_serve_address(std::string_view text);
// 127.0.0.0/8, ::1 and "localhost".
bool is_loopback_host(const std::string& host);
