// SPDX-License-Identifier: GPL-3.0-or-later
// Section "Publish" of the settings: where the viewer publishes its blocks.
//
//   [Publish]
//   URL=mqtt://broker.example:1883/zanvik
//   Station=north
//   Credentials=/home/op/.config/zanvik/broker.cred
//   CAFile=/etc/ssl/certs/mission-ca.pem
//
// An empty URL switches publishing off. The password lives only in the
// credentials file; the settings name the file.
#pragma once

#include <string>

struct publish_settings {
    std::string url;
    std::string station;      // "" for the host name
    std::string credentials;  // a file holding user:password, or ""
    std::string ca_file;      // for mqtts://, or "" for the system's authorities
};

publish_settings read_publish_settings();
