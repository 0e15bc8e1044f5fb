// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_session.h"

#include <stdlib.h>
#include <filesystem>
#include <system_error>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/settings_store.h"
#include "displays/decode_pass.h"
#include "platform/platform.h"
#include "recording/logging.h"
#include "recording/playback.h"
#include "recording/recording_state.h"
#include "resources/panel_ids.h"
#include "resources/templates.h"
#include "shell/app_state.h"
#include "shell/control_panel.h"
#include "shell/main_window.h"
#include "shell/settings.h"

namespace {

// The port the panel opens at start-up in file mode: an in-memory device, so
// that a file run never touches a serial device of the machine.
constexpr const char* FILE_MODE_PORT = "COM2";

bool make_settings_directory(decode_session& session, std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zanvik-decode.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a settings directory in " + pattern;
        return false;
    }
    session.settings_directory = pattern;
    set_profile_directory(pattern);
    return true;
}

bool write_settings(const session_setup& setup, std::string& error) {
    settings_writer writer;
    for (const setting_entry& entry : setup.settings) {
        writer.write_text(entry.id, entry.value, entry.number);
    }
    if (writer.failed()) {
        error = "cannot write the run's settings file " + profile_path(SETTINGS_FILE);
        return false;
    }
    return true;
}

// The records come from the decode pass with no window open; the events
// frame is chosen as a user chooses it, with the panel's "Events" box.
void choose_frame(const session_setup& setup) {
    if (setup.events) {
        user::click(windows.control_panel, PANEL_EVENTS_BOX);
    }
}

bool start_application(decode_session& session, const session_setup& setup, std::string& error) {
    if (!setup.live) {
        attach_memory_device(FILE_MODE_PORT, std::make_shared<memory_comm_device>());
    }
    if (!start_zanvik() || windows.control_panel == 0) {
        error = "the control panel could not be built";
        return false;
    }
    // Start-up reports a port it cannot open in a message box, whose second
    // line names the device and the reason.
    if (!session.host->message_boxes.empty()) {
        const recorded_message_box& box = session.host->message_boxes.front();
        const std::size_t line_end = box.text.find('\n');
        error = line_end == std::string::npos ? box.caption + ": " + box.text
                                              : box.text.substr(line_end + 1);
        return false;
    }
    choose_frame(setup);
    session.host->pump();
    return true;
}

}  // namespace

bool start_session(decode_session& session, const session_setup& setup, std::string& error) {
    reset_app_state();
    session.host = std::make_unique<decode_host>();
    session.host->use_real_clock(setup.live);
    session.host->set_dispatcher(handle_loop_message);
    const bool started = make_settings_directory(session, error) && write_settings(setup, error) &&
                         start_application(session, setup, error);
    if (!started) {
        end_session(session);
    }
    return started;
}

void end_session(decode_session& session) {
    reset_app_state();  // the one teardown of the application
    set_profile_directory("");
    if (!session.settings_directory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(session.settings_directory, ignored);
        session.settings_directory.clear();
    }
    session.host.reset();
}

void capture_record(const decode_session&, block_record& record) {
    record = record_of(current_record(), record.number);
}
