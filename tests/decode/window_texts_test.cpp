// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of a record are the windows' own texts: each housekeeping block
// of a file, replayed here through the router into the four windows, must
// show exactly what zanvik-decode wrote, and every field the decoders
// changed must be in the record. For the main frame and the events frame.
#include <cstring>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "common/app_windows.h"
#include "common/block.h"
#include "decode_support.h"
#include "displays/decode_pass.h"
#include "displays/display_windows.h"
#include "headless/headless_host.h"
#include "intake/router.h"
#include "platform/platform.h"
#include "resources/templates.h"
#include "support/app_test.h"

namespace {

using namespace decode_test;

// Brings the same blocks to text along two paths and compares the results: zanvik-decode writes
// JSON records, while this process copies each housekeeping block into the intake and routes it to
// four open windows. A table ties each record key to its dialog, window procedure and handle, and
// both the setup and the comparison walk it. The test parameter picks the frame and has to steer
// both paths alike, through the --events option and through displays.frame_base. A separate test
// without windows checks that the option alters the program's output.
struct window_row {
    const char* key;
    int dialog;
    window_proc proc;
    // A pointer to member, so that `windows.*row.handle` reads and sets the field of the shared
    // `windows` in which the window is recorded.
    hwnd window_handles::*handle;
};
// The keys must be spelled as under "fields" in the records, where the test looks them up.
const window_row window_rows[] = {
    {"status", STATUS_DIALOG, status_window_proc, &window_handles::status_window},
    {"navigation", NAVIGATION_DIALOG, navigation_window_proc, &window_handles::navigation_window},
    {"power", POWER_DIALOG, power_window_proc, &window_handles::power_window},
    {"temperature", TEMPERATURE_DIALOG, temperature_window_proc,
     &window_handles::temperature_window},
};

// The parameter is true for the events frame and false for the main frame.
class window_texts_test : public app_test, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        app_test::SetUp();
        directory = make_temp_directory();
        for (const window_row& row : window_rows) {
            // The handle has to be stored before the decode that follows, since the decoders write
            // to the windows recorded in `windows`.
            windows.*row.handle = create_dialog(row.dialog, 0, row.proc);
            ASSERT_NE(windows.*row.handle, 0) << row.key;
            // The control panel decodes the stored block into a window it opens.
            decode_housekeeping();
        }
        // Set after the windows are open, so the test's frame first reaches them with the first
        // routed block.
        displays.frame_base = GetParam() ? EVENTS_FRAME_BASE : MAIN_FRAME_BASE;
    }
    void TearDown() override {
        app_test::TearDown();
        std::filesystem::remove_all(directory);
    }

    // The controls whose text differs from the template's, by id.
    static std::map<int, std::string> changed_texts(const window_row& row) {
        // Compares with the template and not with the previous block. A decoded text that happens
        // to equal the template's does not count as changed, and controls with an id of 0 or below
        // are passed over.
        std::map<int, std::string> changed;
        const dialog_template* tmpl = zanvik_dialog(row.dialog);
        for (const control_template& control : tmpl->controls) {
            if (control.id <= 0) {
                continue;
            }
            const std::string text = get_dlg_item_text(windows.*row.handle, control.id);
            if (text != control.text) {
                changed[control.id] = text;
            }
        }
        return changed;
    }

    headless_host host;
    std::string directory;
};

TEST_P(window_texts_test, record_fields_are_exactly_the_window_texts) {
    const std::string path = modem_log(directory, 24, {"--flip-every", "3"});
    std::vector<std::string> args = {"--format", "jsonl", path};
    if (GetParam()) {
        args.insert(args.begin(), "--events");
    }
    const program_result run = run_program("zanvik-decode", args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string file = read_file(path);
    int compared = 0;
    for (const std::string& line : split_lines(run.out)) {
        json_value record;
        std::string error;
        ASSERT_TRUE(parse_json(line, record, error)) << error;
        if (record.at("type").get<std::string>() != "Q") {
            // Other record types are not replayed, so the windows go from one housekeeping block
            // straight to the next.
            continue;
        }
        const std::size_t block = static_cast<std::size_t>(record.at("block").get<double>());
        // Records count blocks from 1: block 3 starts at 2 * DATA_BLOCK_SIZE in the file.
        std::memcpy(intake.rx_block, file.data() + (block - 1) * DATA_BLOCK_SIZE, DATA_BLOCK_SIZE);
        route_block();
        for (const window_row& row : window_rows) {
            SCOPED_TRACE(std::string(row.key) + " of block " + std::to_string(block));
            const json_value& fields = record.at("fields").at(row.key);
            // This direction catches a field whose text differs from its control's; the loop after
            // it catches a changed control that the record leaves out.
            for (const auto& field : fields.items()) {
                EXPECT_EQ(get_dlg_item_text(windows.*row.handle, std::stoi(field.key())),
                          field.value().get<std::string>())
                    << "field " << field.key();
            }
            // The windows are not reset between blocks, so a text left by an earlier block is
            // still demanded of this record. Presence is enough here, because the loop above has
            // compared the texts.
            for (const auto& [id, text] : changed_texts(row)) {
                EXPECT_TRUE(fields.contains(std::to_string(id))) << "field " << id << " missing";
            }
        }
        ++compared;
    }
    // Without this, a run that yielded no housekeeping records would pass with nothing compared;
    // at least nine are required.
    EXPECT_GT(compared, 8);
}

TEST(events_frame, the_events_option_changes_the_housekeeping_values) {
    const std::string directory = make_temp_directory();
    const std::string path = modem_log(directory, 6);
    const program_result main_frame = run_program("zanvik-decode", {path});
    const program_result events_frame = run_program("zanvik-decode", {"--events", path});
    EXPECT_EQ(main_frame.status, 0);
    EXPECT_EQ(events_frame.status, 0);
    const std::vector<std::string> a = split_lines(main_frame.out);
    const std::vector<std::string> b = split_lines(events_frame.out);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a[0], b[0]);
    // The first block's frames are alike; the later ones differ.
    EXPECT_NE(a, b);
    std::filesystem::remove_all(directory);
}

// The function names the two instances "main" and "events" in the test output, where gtest would
// otherwise number them.
INSTANTIATE_TEST_SUITE_P(frames, window_texts_test, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "events" : "main"; });

}  // namespace
