// SPDX-License-Identifier: GPL-3.0-or-later
// The application running on the headless host for one decode run: the main
// window and control panel as start-up makes them, the "Events" box ticked
// when the events frame is wanted, with a settings directory of its own so
// that nothing of the user's settings is changed. No display window is
// opened: records come from the decoded record (records/decoded_record.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/settings_schema.h"
#include "decode_record.h"
#include "headless/headless_host.h"

// The headless host, telling a live run of every message box the
// application shows (recorded and answered as the headless host does).
class decode_host : public headless_host {
public:
    std::function<void()> on_message_box;
    int message_box(hwnd owner, const std::string& text, const std::string& caption,
                    unsigned style) override {
        const int answer = headless_host::message_box(owner, text, caption, style);
        if (on_message_box) {
            on_message_box();
        }
        return answer;
    }
};

struct setting_entry {
    setting_id id;
    unsigned number = 0;  // the n of a "Ports" key
    std::string value;
};

struct session_setup {
    bool live = false;                    // real clock; the port from the settings is really opened
    bool events = false;                  // tick the panel's "Events" box
    std::vector<setting_entry> settings;  // the run's settings file
};

// One run's state. Written by start_session and end_session.
struct decode_session {
    std::unique_ptr<decode_host> host;
    std::string settings_directory;
};

// Starts the application. False with a message when it cannot run; the
// session is ended then already.
bool start_session(decode_session& session, const session_setup& setup, std::string& error);
// Destroys every window, closes the files and the port, and removes the
// run's settings directory.
void end_session(decode_session& session);

// The record of the block routed last, from the decoded record; the number
// is kept.
void capture_record(const decode_session& session, block_record& record);
