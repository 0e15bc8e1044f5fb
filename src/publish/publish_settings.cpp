// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/publish_settings.h"

#include "common/settings_store.h"

// Asks the settings store for four texts at each call and returns them as they come, leaving the
// meaning of empty ones to the caller.
publish_settings read_publish_settings() {
    publish_settings settings;
    settings.url = read_setting_text(setting_id::publish_url);
    settings.station = read_setting_text(setting_id::publish_station);
    settings.credentials = read_setting_text(setting_id::publish_credentials);
    settings.ca_file = read_setting_text(setting_id::publish_ca_file);
    return settings;
}
