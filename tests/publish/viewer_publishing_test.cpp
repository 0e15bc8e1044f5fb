// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's publishing on the headless host: section "Publish" of the
// settings starts it, the Publish window shows the link, and every block
// played back goes out with the record zanvik-decode writes for it, while
// the operator's own windows stay closed.
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "broker_support.h"
#include "common/app_windows.h"
#include "common/block.h"
#include "common/positions.h"
#include "common/settings_file.h"
#include "decode_support.h"
#include "displays/decode_pass.h"
#include "headless/headless_host.h"
#include "platform/platform.h"
#include "publish/publish_window.h"
#include "recording/playback.h"
#include "recording/recording_state.h"
#include "resources/publish_ids.h"
#include "resources/templates.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "station/viewer_publishing.h"
#include "support/app_test.h"

namespace {

using namespace decode_test;

// Where two records part, for a failure message that reads well.
std::string parting(const std::string& a, const std::string& b) {
    // Ends at the first differing character, or at the shorter length when one record begins with
    // the other.
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    // Starts up to 40 characters before the difference; the test keeps the unsigned subtraction
    // from wrapping. With at = 100 the excerpt covers characters 60 to 139, with at = 10 it starts
    // at 0. Since from never exceeds either length, substr cannot throw.
    const std::size_t from = at > 40 ? at - 40 : 0;
    return "published ..." + a.substr(from, 80) + "\nrecorded  ..." + b.substr(from, 80);
}

class viewer_publishing_test : public app_test {
protected:
    void SetUp() override {
        app_test::SetUp();
        directory = make_temp_directory();
        set_profile_directory(directory);
        attach_memory_device("COM2", std::make_shared<memory_comm_device>());
        // The broker runs in real time outside the host, so the host's clock has to keep pace with
        // it.
        host.use_real_clock(true);
        host.set_dispatcher(handle_loop_message);
        set_host(&host);
    }
    void TearDown() override {
        // Publishing stops first, while the host, the profile directory and the broker are all
        // still there. The host pointer is cleared before the member it points to is destroyed,
        // and the directory goes last, once the broker has stopped.
        stop_viewer_publishing();
        app_test::TearDown();
        set_host(nullptr);
        set_profile_directory("");
        broker.stop();
        std::filesystem::remove_all(directory);
    }

    void publish_settings(const std::string& extra = "") {
        write_private_profile_string("Publish", "URL", broker.url(), SETTINGS_FILE);
        write_private_profile_string("Publish", "Station", "north", SETTINGS_FILE);
        if (!extra.empty()) {
            write_private_profile_string("Publish", "Credentials", extra, SETTINGS_FILE);
        }
    }

    // A missing window or control reads as an empty string, so the polling callers simply try
    // again until their time runs out.
    std::string field(int id) const {
        const window_record* record = find_window(get_dlg_item(publish_window(), id));
        return record != nullptr ? record->text : "";
    }

    // Runs the loop until the Publish window says `state`.
    bool pump_until_state(const std::string& state) {
        return wait_until(
            [&] {
                // Pumped on every try, because the window's messages are handled on this thread
                // and the fields would not change while the test merely waited.
                host.pump();
                return field(PUBLISH_STATE_FIELD) == state;
            },
            30000);
    }

    headless_host host;
    std::string directory;
    // Built with the fixture but started by the tests that need it; the ones about unusable or
    // absent settings never start it.
    test_broker broker{make_temp_directory()};
};

TEST_F(viewer_publishing_test, played_blocks_go_out_as_the_tool_records_them) {
    ASSERT_TRUE(broker.start());
    publish_settings();
    ASSERT_TRUE(start_zanvik());
    ASSERT_TRUE(start_viewer_publishing());
    ASSERT_NE(publish_window(), 0u);
    EXPECT_EQ(field(PUBLISH_TARGET_FIELD), "north to " + broker.url());
    ASSERT_TRUE(pump_until_state("Connected"))
        << field(PUBLISH_STATE_FIELD) << " " << field(PUBLISH_ERROR_FIELD);
    EXPECT_EQ(field(PUBLISH_SPOOLED_FIELD), "0");

    const std::string log = modem_log(directory, 24, {"--flip-every", "5"});
    test_subscriber records(broker, {"zanvik/north/block"}, "%p", directory + "/block.txt",
                            "sub-viewer");
    // The subscription must stand before playback begins, or blocks published earlier could be
    // missed and the count of 24 never reached.
    ASSERT_TRUE(records.wait_subscribed(broker));
    // The operator plays the file with every display window closed.
    ASSERT_TRUE(open_playback_file(log));
    // Steps until playback_next leaves the position where it was, which marks the end of the file.
    // As shown begins at 0, the loop is entered only if opening the file has already moved the
    // position off 0.
    for (std::uint32_t shown = 0; recording.playback_position != shown;) {
        shown = recording.playback_position;
        playback_next();
    }
    EXPECT_EQ(windows.status_window, 0u);
    EXPECT_EQ(windows.message_window, 0u);
    ASSERT_TRUE(records.wait_lines(24));

    const program_result tool = run_program("zanvik-decode", {log, "--format", "jsonl"});
    ASSERT_EQ(tool.status, 0) << tool.err;
    const std::vector<std::string> expected = split_lines(tool.out);
    const std::vector<std::string> got = records.lines();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The published record ends with a station and a time that the tool does not write.
        // Cutting at the last such stamp and closing the brace again makes the two comparable:
        // {"a": 1, "station": "north", "time": "..."} becomes {"a": 1}.
        const std::string stamp = ", \"station\": \"north\", \"time\": \"";
        ASSERT_NE(got[i].rfind(stamp), std::string::npos) << got[i];
        const std::string published = got[i].substr(0, got[i].rfind(stamp)) + "}";
        // Compared as a plain truth value so that a failure prints the short excerpts from parting
        // and not two whole records. Blocks are numbered from 1 in the message.
        EXPECT_TRUE(published == expected[i]) << "block " << i + 1 << "\n"
                                              << parting(published, expected[i]);
    }
}

TEST_F(viewer_publishing_test, the_window_shows_a_lost_broker_and_the_spool) {
    ASSERT_TRUE(broker.start());
    publish_settings();
    ASSERT_TRUE(start_zanvik());
    ASSERT_TRUE(start_viewer_publishing());
    // Connected first, so that killing the broker is an outage and not a failed first connection.
    ASSERT_TRUE(pump_until_state("Connected"));
    broker.kill();
    const std::string log = modem_log(directory, 3);
    ASSERT_TRUE(open_playback_file(log));
    // Opening the file plays the first block, so two steps make three blocks.
    playback_next();
    playback_next();
    // Three blocks, each a raw and a block message (and some latest values).
    ASSERT_TRUE(wait_until(
        [&] {
            host.pump();
            // The state is matched by its beginning, as more text may follow. It is also tested
            // first: a missing window gives an empty state and ends the test there, before
            // std::stoi could throw on an empty number.
            return field(PUBLISH_STATE_FIELD).rfind("Reconnecting", 0) == 0 &&
                   std::stoi(field(PUBLISH_SPOOLED_FIELD)) >= 6;
        },
        30000))
        << field(PUBLISH_STATE_FIELD) << " / " << field(PUBLISH_SPOOLED_FIELD);
    EXPECT_FALSE(field(PUBLISH_ERROR_FIELD).empty());  // why: the broker cannot be reached
    // The settings are not written again, so the link can only return if the broker comes back at
    // the same address.
    ASSERT_TRUE(broker.start());
    ASSERT_TRUE(pump_until_state("Connected"));
    // The spool empties only after the link is up, so being connected is not enough and the count
    // is awaited separately.
    ASSERT_TRUE(wait_until(
        [&] {
            host.pump();
            return field(PUBLISH_SPOOLED_FIELD) == "0";
        },
        30000));
}

TEST_F(viewer_publishing_test, an_unusable_setting_is_told_and_the_viewer_runs_on) {
    const std::string credentials = directory + "/broker.cred";
    write_file(credentials, "north:s3cret\n");
    ::chmod(credentials.c_str(), 0644);
    // No broker is started here: the credentials file's mode, readable by group and others, is
    // what stops publishing.
    write_private_profile_string("Publish", "URL", "mqtt://127.0.0.1:1/zanvik", SETTINGS_FILE);
    write_private_profile_string("Publish", "Credentials", credentials, SETTINGS_FILE);
    ASSERT_TRUE(start_zanvik());
    EXPECT_FALSE(start_viewer_publishing());
    EXPECT_EQ(publish_window(), 0u);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].caption, "Publish");
    EXPECT_NE(host.message_boxes[0].text.find("may be read by others"), std::string::npos);
    EXPECT_NE(windows.control_panel, 0u);
}

// Unlike an unusable setting, an absent URL is no error: the start also returns false, but no
// message box appears.
TEST_F(viewer_publishing_test, no_url_means_no_publishing) {
    ASSERT_TRUE(start_zanvik());
    EXPECT_FALSE(start_viewer_publishing());
    EXPECT_EQ(publish_window(), 0u);
    EXPECT_TRUE(host.message_boxes.empty());
}

// Each station's presence, as the broker keeps it, is shown in the Publish
// window: the viewer's own, one the broker kept from before, and a change.
TEST_F(viewer_publishing_test, the_window_shows_every_stations_presence) {
    ASSERT_TRUE(broker.start());
    // Publishes a retained message, which the broker keeps and hands to later subscribers. It
    // waits for the publisher to exit and returns true only if that went normally with code 0.
    const auto say = [&](const std::string& station, const std::string& state) {
        const int pid = spawn_program({"mosquitto_pub", "-p", std::to_string(broker.port()), "-q",
                                       "1", "-r", "-t", "zanvik/status/" + station, "-m", state},
                                      directory + "/pub.out");
        int status = -1;
        return ::waitpid(pid, &status, 0) == pid && status == 0;
    };
    // Sent before the viewer starts, so the viewer can learn of south's first state only from what
    // the broker kept.
    ASSERT_TRUE(say("south", "offline"));
    publish_settings();
    ASSERT_TRUE(start_zanvik());
    ASSERT_TRUE(start_viewer_publishing());
    const auto pump_until_stations = [&](const std::string& line) {
        return wait_until(
            [&] {
                host.pump();
                return field(PUBLISH_STATIONS_FIELD) == line;
            },
            30000);
    };
    EXPECT_TRUE(pump_until_stations("Stations: north online, south offline"))
        << field(PUBLISH_STATIONS_FIELD);
    // This time the viewer is already connected, so the change has to arrive as a live message and
    // replace south's earlier state.
    ASSERT_TRUE(say("south", "online"));
    EXPECT_TRUE(pump_until_stations("Stations: north online, south online"))
        << field(PUBLISH_STATIONS_FIELD);
}

}  // namespace
