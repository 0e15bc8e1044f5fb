// SPDX-License-Identifier: GPL-3.0-or-later
// Broker credentials: a file holding one line "user:password". The password
// never appears in the settings or on a command line, and a file that group
// or others may read or write is refused, as ssh refuses a readable key.
#pragma once

#include <string>

struct mqtt_credentials {
    std::string user;
    std::string password;
};

// False with a one-line message naming the file and what to do.
bool read_credentials(const std::string& path, mqtt_credentials& out, std::string& error);
// The file's text: its first line "user:password" (false when it is none).
bool parse_credentials(const std::string& text, mqtt_credentials& out);
