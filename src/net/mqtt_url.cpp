// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/mqtt_url.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "net/topic_text.h"

namespace {

constexpr std::string_view PLAIN_SCHEME = "mqtt://";
constexpr std::string_view TLS_SCHEME = "mqtts://";
constexpr int PLAIN_PORT = 1883;
constexpr int TLS_PORT = 8883;

bool take_scheme(std::string_view& rest, mqtt_url& url) {
    if (rest.starts_with(PLAIN_SCHEME)) {
        rest.remove_prefix(PLAIN_SCHEME.size());
        url.tls = false;
        url.port = PLAIN_PORT;
        return true;
    }
    if (rest.starts_with(TLS_SCHEME)) {
        rest.remove_prefix(TLS_SCHEME.size());
        url.tls = true;
        url.port = TLS_PORT;
        return true;
    }
    return false;
}

// from_chars takes no leading space or '+', and stops at the first non-digit, so the end check is
// what refuses "1883x". "70000" fits an int and fails the range test; a number too large for int
// fails through `ec`. `port` changes only on success.
bool parse_port(std::string_view text, int& port) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) {
        return false;
    }
    port = value;
    return true;
}

// A host name (letters, digits, '-', '_', '.') or, in brackets, an IPv6
// address (hex digits, ':', '.', and a zone after '%').
bool valid_host(const std::string& host, bool bracketed) {
    if (bracketed && host.find(':') == std::string::npos) {
        return false;  // brackets hold an IPv6 address, which has colons
    }
    // After '%' the looser host-name alphabet applies: in "fe80::1%eth0" the 't' and 'h' are no
    // hex digits but pass as part of the zone. A second '%' or a later ':' is refused.
    bool zone = false;
    for (const char c : host) {
        // isalnum and isxdigit are undefined for negative values, which a plain char can hold for
        // bytes above 127.
        const auto byte = static_cast<unsigned char>(c);
        const bool alnum = std::isalnum(byte) != 0;
        if (bracketed && !zone) {
            zone = c == '%';
            if (!(std::isxdigit(byte) != 0 || c == ':' || c == '.' || zone)) {
                return false;
            }
        } else if (!(alnum || c == '-' || c == '_' || c == '.')) {
            return false;
        }
    }
    return true;
}

// "host", "host:port", "[v6]" or "[v6]:port".
bool parse_authority(std::string_view authority, mqtt_url& url, std::string& error) {
    std::string_view port_text;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            error = "an IPv6 address needs its closing ']'";
            return false;
        }
        // For "[::1]:1884", `close` is 4, so the host is the 3 characters "::1" and `after` is
        // ":1884". The host is kept without its brackets.
        url.host = std::string(authority.substr(1, close - 1));
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) {
            error = "a port follows the host after ':'";
            return false;
        }
        port_text = after.empty() ? std::string_view() : after.substr(1);
    } else {
        // The first colon ends the host, so an IPv6 address without brackets fails: "fe80::1"
        // gives host "fe80" and port text ":1".
        const std::size_t colon = authority.find(':');
        url.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port_text = authority.substr(colon + 1);
        }
    }
    if (url.host.empty()) {
        error = "no broker host";
        return false;
    }
    if (!valid_host(url.host, authority.starts_with('['))) {
        error = "the host holds characters no host name or address has";
        return false;
    }
    // An empty port text, from "host" or "host:", keeps the scheme's default.
    if (!port_text.empty() && !parse_port(port_text, url.port)) {
        error = "the port is not a number from 1 to 65535";
        return false;
    }
    return true;
}

// Drops slashes at both ends and keeps inner ones: "/a/b/" gives "a/b". A path of slashes alone,
// or none, gives the default prefix.
std::string trimmed_prefix(std::string_view path) {
    while (path.starts_with('/')) {
        path.remove_prefix(1);
    }
    while (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    return path.empty() ? std::string(DEFAULT_TOPIC_PREFIX) : std::string(path);
}

}  // namespace

// Restores the brackets that parsing removed, since a colon in the host can only mean IPv6. The
// port is written even when it is the default.
std::string mqtt_url::text() const {
    const bool v6 = host.find(':') != std::string::npos;
    return std::string(tls ? TLS_SCHEME : PLAIN_SCHEME) + (v6 ? "[" + host + "]" : host) + ":" +
           std::to_string(port) + "/" + prefix;
}

// Works on a local copy, so `url` keeps its old value whenever this returns false.
bool parse_mqtt_url(const std::string& text, mqtt_url& url, std::string& error) {
    std::string_view rest = text;
    mqtt_url parsed;
    if (!take_scheme(rest, parsed)) {
        error = "\"" + text + "\" is no broker address: it starts with mqtt:// or mqtts://";
        return false;
    }
    const std::size_t slash = rest.find('/');
    std::string reason;
    if (!parse_authority(rest.substr(0, slash), parsed, reason)) {
        error = "\"" + text + "\" is no broker address: " + reason;
        return false;
    }
    // substr throws when its start is past the end, so an address without a path must not pass
    // npos to it.
    parsed.prefix =
        trimmed_prefix(slash == std::string_view::npos ? std::string_view() : rest.substr(slash));
    // Both are wildcards in MQTT topic filters and are not allowed in a topic that is published
    // to.
    if (parsed.prefix.find_first_of("+#") != std::string::npos) {
        error = "\"" + text + "\": a topic prefix may not hold '+' or '#'";
        return false;
    }
    const std::string problem = topic_text_problem(parsed.prefix);
    if (!problem.empty()) {
        error = "the topic prefix of the broker address holds " + problem;
        return false;
    }
    url = parsed;
    return true;
}

bool check_ca_file(const mqtt_url& url, const std::string& ca_file, std::string& error) {
    if (ca_file.empty()) {
        return true;
    }
    if (!url.tls) {
        error = "a CA file goes with mqtts:// only: " + url.text() +
                " would send in the clear and check no certificate";
        return false;
    }
    // Opening shows only that the file can be read now; its contents are not examined here.
    const int fd = ::open(ca_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the CA file " + ca_file + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    return true;
}

// An empty station gives the common head "<prefix>/status/", which read_presence matches against.
std::string presence_topic(const std::string& prefix, const std::string& station) {
    return prefix + "/status/" + station;
}

// `station` and `state` are written before the last checks, so they mean something only when this
// returns true. With prefix "p", "p/status/roof" gives "roof", while "p/status/a/b" fails because
// a station name holds no '/'.
bool read_presence(const std::string& prefix, const std::string& topic, const std::string& payload,
                   std::string& station, std::string& state) {
    constexpr std::size_t MAX_STATE_LENGTH = 16;
    const std::string head = presence_topic(prefix, "");
    if (topic.rfind(head, 0) != 0 || payload.empty() || payload.size() > MAX_STATE_LENGTH) {
        return false;
    }
    std::string ignored;
    station = topic.substr(head.size());
    state = payload;
    return valid_station_name(station, ignored) && topic_text_problem(payload).empty();
}

// The length is counted in bytes, so a letter that takes two bytes in UTF-8 uses two of the 64.
// `error` is set only on failure.
bool valid_station_name(const std::string& station, std::string& error) {
    constexpr std::size_t MAX_STATION_LENGTH = 64;
    if (station.empty() || station.size() > MAX_STATION_LENGTH) {
        error = "a station name has 1 to 64 characters";
        return false;
    }
    const std::string problem = topic_text_problem(station);
    if (!problem.empty()) {
        error = "the station name holds " + problem;
        return false;
    }
    // A station name fills exactly one topic level: '/' would split it in two, and the others
    // would act as wildcards in a filter.
    if (station.find_first_of("/+#") != std::string::npos) {
        error = "the station name \"" + station + "\" may not hold '/', '+' or '#'";
        return false;
    }
    // The presence topics live under "<prefix>/status/".
    if (station == "status") {
        error = "\"status\" is no station name: the stations' presence is kept under it";
        return false;
    }
    return true;
}
