// SPDX-License-Identifier: GPL-3.0-or-later
#include "trend/trend_opening.h"

#include "archive/archive_store.h"
#include "common/archive_switch.h"
#include "common/settings_store.h"
#include "trend/trend_window.h"

// Installs the handler that opens the Trend window on a given series, rereading the archive path
// setting at each call and taking the default path when it is empty.
void install_trend_opening() {
    archive_option.open_trend = [](const std::string& series) {
        const std::string path = read_setting_text(setting_id::archive_path);
        open_trend_window(path.empty() ? default_archive_path() : path, series);
    };
}
