// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_live_settings.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "common/settings_store.h"
#include "platform/comm.h"
#include "shell/settings.h"

namespace {

// The user's value of a key, as its text, or nothing when it is not set.
std::optional<std::string> user_value(setting_id id, unsigned number = 0) {
    std::string value;
    if (!stored_setting(setting_of(id), number, value)) {
        return std::nullopt;
    }
    return value;
}

// The line settings: the option when given, else the user's key, else the
// application's own default applies.
void line_settings(const decode_options& options, std::vector<setting_entry>& settings) {
    struct line_key {
        setting_id id;
        std::optional<unsigned> given;
    };
    const line_key keys[] = {{setting_id::speed, options.speed},
                             {setting_id::modem, options.modem},
                             {setting_id::block_line, std::nullopt}};
    for (const line_key& key : keys) {
        std::optional<std::string> value =
            key.given ? std::optional<std::string>(std::to_string(*key.given)) : user_value(key.id);
        if (value) {
            settings.push_back({key.id, 0, *value});
        }
    }
}

}  // namespace

bool live_settings(const decode_options& options, std::vector<setting_entry>& settings,
                   std::string& device, std::string& error) {
    settings.clear();
    line_settings(options, settings);
    const std::string& port = options.live_port;
    if (const std::optional<unsigned> number = com_number(port)) {
        if (*number == 0 || *number > 32767) {
            error = "no such port " + port;
            return false;
        }
        settings.push_back({setting_id::port, 0, std::to_string(*number)});
        const std::optional<std::string> mapped = user_value(setting_id::port_device, *number);
        if (mapped && !mapped->empty()) {
            settings.push_back({setting_id::port_device, *number, *mapped});
            device = *mapped;
        } else {
            device = "/dev/ttyS" + std::to_string(*number - 1);
        }
        return true;
    }
    // A device path: the run's own COM1 names it. A relative path is taken
    // from the directory the tool was started in.
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(port, failure);
    if (failure) {
        error = "cannot use port " + port + ": " + failure.message();
        return false;
    }
    device = absolute.string();
    settings.push_back({setting_id::port, 0, "1"});
    settings.push_back({setting_id::port_device, 1, device});
    return true;
}
