// SPDX-License-Identifier: GPL-3.0-or-later
#include "serve/serve_address.h"

#include <arpa/inet.h>

#include <charconv>

namespace {

// Recognises, parses and classifies the server's address without any name lookup.
// looks_like_serve_address() tests only the shape, parse_serve_address() checks host and port and
// fills its result only on success, and is_loopback_host() takes the host without brackets, as
// parsing leaves it. The digit test here refuses signs and empty text, where from_chars() would
// take a minus sign.
bool all_digits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

// A slash marks a path, so "dir/a:80" is no address. The port's range is left to the parser:
// "localhost:99999" passes here and is refused there.
bool looks_like_serve_address(std::string_view text) {
    const std::size_t colon = text.rfind(':');
    return colon != std::string_view::npos && colon > 0 &&
           text.find('/') == std::string_view::npos && all_digits(text.substr(colon + 1));
}

bool parse_serve_address(std::string_view text, serve_address& out, std::string& error) {
    // Split at the last colon, since IPv6 hosts hold colons: "[::1]:8080" gives "[::1]" and
    // "8080". Without a colon the port is empty and refused below.
    const std::size_t colon = text.rfind(':');
    std::string_view host = colon == std::string_view::npos ? text : text.substr(0, colon);
    const std::string_view port = colon == std::string_view::npos ? "" : text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    int number = -1;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (host.empty() || !all_digits(port) || ec != std::errc() ||
        end != port.data() + port.size() || number < 0 || number > 65535) {
        error = "the address must be ADDR:PORT (such as 127.0.0.1:8080), not \"" +
                std::string(text) + "\"";
        return false;
    }
    in6_addr v6{};
    in_addr v4{};
    const std::string host_text(host);
    if (host_text != "localhost" && inet_pton(AF_INET, host_text.c_str(), &v4) != 1 &&
        inet_pton(AF_INET6, host_text.c_str(), &v6) != 1) {
        error = "the address must be a numeric IPv4 or IPv6 address or localhost, not \"" +
                host_text + "\"";
        return false;
    }
    out.host = host_text;
    out.port = number;
    return true;
}

bool is_loopback_host(const std::string& host) {
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&v6);
    }
    return host == "localhost";
}
