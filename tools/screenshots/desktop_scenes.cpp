// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_scenes.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "common/block.h"
#include "platform/platform.h"
#include "recording/logging.h"
#include "recording/playback.h"
#include "recording/recording_state.h"
#include "resources/file_selection_ids.h"
#include "resources/panel_ids.h"
#include "scene_data.h"
#include "scenes.h"
#include "sim/log_file.h"

namespace {

namespace fs = std::filesystem;

// Stages scenes by writing small log files under the scene directory and driving the control panel
// as a user would. Scenes that show Select File go through show_select_file, which takes the
// pictures itself while the dialog is open. stage_six_digit_counts takes none, so main takes them
// once the scene returns.
constexpr std::uint32_t six_digits = 123456;

// Writes two blocks, one housekeeping and one bulletin. A failed write is only reported, and the
// scene carries on without the file.
void write_pass(const fs::path& path) {
    const std::vector<sim_block> blocks = {pass_housekeeping(0), pass_bulletin('K', 1, 60)};
    if (!write_log_file(path.string(), blocks)) {
        std::fprintf(stderr, "zanvik_screenshots: cannot write %s\n", path.c_str());
    }
}

// A file of `blocks` blocks that takes no room: its holes read as zeros.
fs::path sparse_log(const std::string& name, std::uint32_t blocks) {
    const fs::path path = fs::path(scene_directory()) / name;
    write_pass(path);
    // Here truncate lengthens the file, so write_pass must have created it first, and its two real
    // blocks stay at the front. The cast comes before the multiplication so that the size is
    // worked out in off_t.
    if (truncate(path.c_str(), static_cast<off_t>(blocks) * DATA_BLOCK_SIZE) != 0) {
        std::perror("zanvik_screenshots: truncate");
    }
    return path;
}

// Shows the Select File dialog from one of the panel's boxes ("Playback" or
// "Log Input") in `directory`, the entry starting with `entry` clicked, and
// takes the pictures.
void show_select_file(const fs::path& directory, std::string entry, int box = PANEL_PLAYBACK_BOX,
                      bool tidy = true) {
    change_directory(directory.string());
    // The handler is registered before click_panel opens the dialog, and it holds its own copies
    // of the arguments.
    answer_modal(FILE_SELECTION_DIALOG, [entry, box, tidy](hwnd dialog) {
        if (box != PANEL_PLAYBACK_BOX) {
            // The day's log name lists nothing here: every log file, as typed.
            user::type_text(dialog, SELECT_FILE_NAME_FIELD, "*.DAT");
            user::click(dialog, IDOK);
        }
        const window_record* list = find_window(get_dlg_item(dialog, SELECT_FILE_FILE_LIST));
        // rfind with position 0 matches only at the start of an item, and the first match wins.
        // With no list or no match, the pictures are still taken, with nothing selected here.
        for (std::size_t i = 0; list != nullptr && i < list->items.size(); ++i) {
            if (list->items[i].rfind(entry, 0) == 0) {
                user::select_entry(dialog, SELECT_FILE_FILE_LIST, static_cast<int>(i));
                break;
            }
        }
        settle();
        if (tidy) {
            tidy_windows();
        }
        // The pictures must come before IDCANCEL, which dismisses the dialog they are meant to
        // show.
        take_pictures();
        user::click(dialog, IDCANCEL);
    });
    click_panel(box);
}

}  // namespace

void stage_long_names() {
    const fs::path deep = fs::path(scene_directory()) / "ground-station-logs-2026-december" /
                          "pass-archive-antenna-b" / "orbit-12345";
    fs::create_directories(deep / "whole-orbit-data-sets-of-the-december-passes");
    for (const char* name :
         {"ground-station-pass-2026-12-22-orbit-12345-antenna-a.DAT",
          "ground-station-pass-2026-12-22-orbit-12345-antenna-b.DAT", "T261222.DAT"}) {
        write_pass(deep / name);
    }
    tidy_windows();
    // The two long names differ only in their last letter before the extension, so the prefix has
    // to run as far as "antenna-b" to pick the second one.
    show_select_file(deep, "ground-station-pass-2026-12-22-orbit-12345-antenna-b");
}

void stage_utf8_names() {
    const fs::path dir = fs::path(scene_directory()) / "P\xC3\xA4sse";  // "Pässe"
    fs::create_directories(dir / "\xC3\xA9t\xC3\xA9");                  // "été"
    // The literals are split after \x9C because a hex escape takes in every hex digit that
    // follows, and the "be" of "berflug" would be read as part of it.
    for (const char* name : {"\xC3\x9C"
                             "berflug.DAT",
                             "\xC3\x9C"
                             "berflug-Nacht.DAT",
                             "T261222.DAT"}) {
        write_pass(dir / name);
    }
    user::drop_files(windows.control_panel, {(dir / "\xC3\x9C"
                                                    "berflug.DAT")
                                                 .string()});
    settle();
    tidy_windows();
    // "Log Input": "Playback" would end the playback on show.
    show_select_file(dir, "\xC3\x9C", PANEL_LOG_INPUT_BOX);
}

void stage_six_digit_counts() {
    user::drop_files(windows.control_panel, {sparse_log("T261223.DAT", six_digits).string()});
    settle();
    // Set one short, at 123455, so that an ordinary playback step brings up the last block.
    recording.playback_position = six_digits - 1;
    playback_next();
    std::uint64_t cut = 0;
    if (open_log_file((fs::path(scene_directory()) / "T261224.DAT").string(), cut)) {
        // The same approach for logging: the count starts at 123455 and log_block adds the final
        // block, but only if the log file opened.
        recording.logged_block_count = six_digits - 1;
        log_block();
    }
    settle();
    tidy_windows();
}

void stage_panel_near_edge() {
    rect panel;
    get_window_rect(windows.control_panel, panel);
    // The panel keeps its size and ends 4 pixels inside the work area: with a right edge of 1000
    // and a width of 300, its left side goes to 696.
    const rect area = get_work_area();
    user::move(windows.control_panel, area.right - panel.width() - 4,
               area.bottom - panel.height() - 4);
    settle();
    // Left where the owner's offset and the screen put it: that is the case shown.
    show_select_file(make_log_directory(), "T261221", PANEL_PLAYBACK_BOX, false);
}
