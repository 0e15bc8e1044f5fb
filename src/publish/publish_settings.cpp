#include "publish/publish_settings.h"

#include "common/settings_file.h"
#include "platform/profile.h"

namespace {

constexpr const char* SECTION = "Publish";

std::string setting(const char* key) {
    return get_private_profile_string(SECTION, key, "", SETTINGS_FILE);
}

}  // namespace

publish_settings read_publish_settings() {
    publish_settings settings;
    settings.url = setting("URL");
    settings.station = setting("Station");
    settings.credentials = setting("Credentials");
    settings.ca_file = setting("CAFile");
    return settings;
}
