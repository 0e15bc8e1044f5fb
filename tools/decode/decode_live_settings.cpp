#include "decode_live_settings.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/comm.h"
#include "platform/profile.h"
#include "shell/settings.h"

namespace {

constexpr const char* COM_SECTION = "COM";
constexpr const char* PORTS_SECTION = "Ports";

// The user's value of a key, as its text, or nothing when it is not set.
std::optional<std::string> user_value(const char* section, const std::string& key) {
    // A default no settings file can hold tells "missing" from "empty".
    constexpr const char* missing = "\x01";
    const std::string value = get_private_profile_string(section, key, missing, SETTINGS_FILE);
    if (value == missing) {
        return std::nullopt;
    }
    return value;
}

// The line settings: the option when given, else the user's key, else the
// application's own default applies.
void line_settings(const decode_options& options, std::vector<setting_entry>& settings) {
    struct line_key {
        const char* key;
        std::optional<unsigned> given;
    };
    const line_key keys[] = {
        {"Speed", options.speed}, {"Modem", options.modem}, {"Block", std::nullopt}};
    for (const line_key& key : keys) {
        std::optional<std::string> value =
            key.given ? std::optional<std::string>(std::to_string(*key.given))
                      : user_value(COM_SECTION, key.key);
        if (value) {
            settings.push_back({COM_SECTION, key.key, *value});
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
        settings.push_back({COM_SECTION, "Port", std::to_string(*number)});
        const std::string key = "COM" + std::to_string(*number);
        const std::optional<std::string> mapped = user_value(PORTS_SECTION, key);
        if (mapped && !mapped->empty()) {
            settings.push_back({PORTS_SECTION, key, *mapped});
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
    settings.push_back({COM_SECTION, "Port", "1"});
    settings.push_back({PORTS_SECTION, "COM1", device});
    return true;
}
