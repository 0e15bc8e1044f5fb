// SPDX-License-Identifier: GPL-3.0-or-later
// Broker addresses as the settings and the command line give them:
// "mqtt://host[:port]/prefix" or "mqtts://host[:port]/prefix" (TLS). The path
// is the topic prefix every station publishes under; an IPv6 address goes in
// brackets ("mqtt://[::1]:1883/zanvik").
#pragma once

#include <string>

struct mqtt_url {
    std::string host;
    int port = 1883;
    bool tls = false;
    std::string prefix;  // without leading or trailing '/'; never empty

    // "mqtt://host:port/prefix", for messages.
    std::string text() const;
};

inline constexpr const char* DEFAULT_TOPIC_PREFIX = "zanvik";

// False with a one-line reason when the text is no broker address. A prefix
// may not hold the wildcards '+' and '#', which a publisher cannot use.
bool parse_mqtt_url(const std::string& text, mqtt_url& url, std::string& error);

// A certificate authority file goes with TLS only (with mqtt:// nothing
// would check the broker, and the blocks would travel in the clear), and
// must be readable. False with a one-line reason.
bool check_ca_file(const mqtt_url& url, const std::string& ca_file, std::string& error);

// "<prefix>/status/<station>": where a station's presence is retained.
std::string presence_topic(const std::string& prefix, const std::string& station);
// A message on a presence topic: its station and word ("online",
// "offline"). False for another topic, or a station or word that is no
// short printable text.
bool read_presence(const std::string& prefix, const std::string& topic, const std::string& payload,
                   std::string& station, std::string& state);

// A station name is one topic level: 1 to 64 characters of UTF-8, no '/',
// '+', '#' or control characters, and not "status". False with a one-line
// reason.
bool valid_station_name(const std::string& station, std::string& error);
