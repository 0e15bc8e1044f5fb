// SPDX-License-Identifier: GPL-3.0-or-later
// The broker address, station name and credentials parsers on any text.
//
// Promises checked: an address taken gives a host, a port from 1 to 65535
// and a prefix that is valid topic text without wildcards, and reading its
// own text() back gives the same address; a station taken is one level of
// valid text; credentials taken have a user without ':' and the password
// is the rest of the first line.
#include <cstdint>
#include <string>

#include "net/credentials.h"
#include "net/mqtt_url.h"
#include "net/topic_text.h"
#include "target_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    mqtt_url url;
    std::string error;
    if (parse_mqtt_url(text, url, error)) {
        fuzz::check(!url.host.empty(), "an address has a host");
        fuzz::check(url.port >= 1 && url.port <= 65535, "the port is in range");
        fuzz::check(!url.prefix.empty() && topic_text_problem(url.prefix).empty(),
                    "the prefix is valid topic text");
        fuzz::check(url.prefix.find_first_of("+#") == std::string::npos, "no wildcards");
        mqtt_url again;
        fuzz::check(parse_mqtt_url(url.text(), again, error), "text() reads back: " + url.text());
        fuzz::check(again.host == url.host && again.port == url.port &&
                        again.prefix == url.prefix && again.tls == url.tls,
                    "text() reads back as the same address");
    } else {
        fuzz::check(!error.empty(), "a refusal says why");
    }
    if (valid_station_name(text, error)) {
        fuzz::check(topic_text_problem(text).empty() && text.find('/') == std::string::npos,
                    "a station is one level of valid text");
    }
    mqtt_credentials credentials;
    if (parse_credentials(text, credentials)) {
        fuzz::check(!credentials.user.empty(), "a user is named");
        fuzz::check(credentials.user.find(':') == std::string::npos, "the user ends at ':'");
        fuzz::check(credentials.password.find('\n') == std::string::npos,
                    "the password is on the first line");
    }
    return 0;
}
