// SPDX-License-Identifier: GPL-3.0-or-later
// The Select File dialog over a random directory tree in a temporary
// directory: typed names and patterns, OK and Enter, clicks and double
// clicks on both lists, Cancel.
//
// Promises checked: the Directory line always ends in exactly one "/"; the
// dialog never leaves the tree it was started in except through "[..]" at
// the tree's top or a typed ".."; when it ends with a path, that path names
// no directory, ends in no "/" and lies in the tree (or where a "[..]" or
// ".." led).
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "platform/platform.h"
#include "platform/window_table.h"
#include "recording/file_selection.h"
#include "resources/file_selection_ids.h"
#include "target_support.h"

namespace {

// Names the tree is made of: log names, their cases, brackets, blanks,
// points and a long one.
constexpr const char* names[] = {
    "A.DAT", "a.dat", "T261222.DAT",
    "sub",   "Sub",   "[b]",
    "x y",   "..a",   ".hidden",
    "x]",    "LOG",   "notes.txt",
    "a.b.c", "-c-",   "name-that-is-long-enough-to-fill-the-field-and-more"};

// One run. Written by the tree builder and the script.
struct run_state {
    std::string top;                 // the tree, with a trailing "/"
    std::vector<std::string> dirs;   // directories of the tree, each ending in "/"
    std::vector<std::string> taken;  // names used, for typing
    bool may_leave = false;          // a "[..]" at the top or a typed ".." was used
    bool entered = false;            // Enter was pressed: the script ends
};
run_state run;

std::string pick_name(FuzzedDataProvider& input) {
    if (input.ConsumeIntegralInRange<int>(0, 3) != 0) {
        return names[input.ConsumeIntegralInRange<std::size_t>(0, std::size(names) - 1)];
    }
    std::string name = input.ConsumeRandomLengthString(12);
    for (char& c : name) {
        if (c == '/' || c == '\0') {
            c = '_';
        }
    }
    return name.empty() || name == "." || name == ".." ? "n" : name;
}

void build_tree(FuzzedDataProvider& input) {
    run.dirs = {run.top};
    const int count = input.ConsumeIntegralInRange<int>(0, 16);
    for (int i = 0; i < count; ++i) {
        const std::string& parent =
            run.dirs[input.ConsumeIntegralInRange<std::size_t>(0, run.dirs.size() - 1)];
        const std::string name = pick_name(input);
        const std::string path = parent + name;
        run.taken.push_back(name);
        struct stat existing {};
        if (::lstat(path.c_str(), &existing) == 0) {
            continue;  // a name made before (writing to a FIFO there would block)
        }
        switch (input.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                if (::mkdir(path.c_str(), 0700) == 0) {
                    run.dirs.push_back(path + "/");
                }
                break;
            case 1:
                ::mkfifo(path.c_str(), 0600);
                break;
            default:
                std::ofstream(path) << "Q";
                break;
        }
    }
}

// A typed text of tokens: names of the tree, "." and "..", separators,
// patterns, a NUL, the tree's own absolute path, random bytes.
std::string typed_text(FuzzedDataProvider& input) {
    std::string text;
    const int tokens = input.ConsumeIntegralInRange<int>(1, 5);
    for (int i = 0; i < tokens; ++i) {
        switch (input.ConsumeIntegralInRange<int>(0, 9)) {
            case 0:
                text += "..";
                break;
            case 1:
                text += ".";
                break;
            case 2:
                text += input.ConsumeBool() ? "/" : "//";
                break;
            case 3:
                text += input.ConsumeBool() ? "*.DAT" : "?";
                break;
            case 4:
                text += std::string(1, '\0');
                break;
            case 5:
                text += run.top;
                break;
            case 6:
                text += input.ConsumeRandomLengthString(4);
                break;
            default:
                if (!run.taken.empty()) {
                    text += run.taken[input.ConsumeIntegralInRange<std::size_t>(
                        0, run.taken.size() - 1)];
                }
                break;
        }
        if (input.ConsumeBool()) {
            text += "/";
        }
    }
    return text;
}

bool within_tree(const std::string& path) {
    return path.compare(0, run.top.size(), run.top) == 0;
}

bool ended(hwnd dialog) {
    const window_entry* entry = find_entry(dialog);
    return entry == nullptr || entry->ended;
}

int entry_count(hwnd dialog, int list) {
    const window_record* record = find_window(get_dlg_item(dialog, list));
    return record != nullptr ? static_cast<int>(record->items.size()) : 0;
}

void type_and_accept(FuzzedDataProvider& input, hwnd dialog) {
    const std::string text = typed_text(input);
    // A typed ".." climbs and a typed absolute path goes where it names.
    if (text.find("..") != std::string::npos || (text[0] == '/' && !within_tree(text))) {
        run.may_leave = true;
    }
    user::type_text(dialog, SELECT_FILE_NAME_FIELD, text);
    if (input.ConsumeBool()) {
        user::click(dialog, IDOK);
    } else {
        // The key is handled by the modal loop once the script is done, so
        // Enter is the script's last action.
        user::press_enter(dialog);
        run.entered = true;
    }
}

void use_list(FuzzedDataProvider& input, hwnd dialog, int list) {
    const int count = entry_count(dialog, list);
    const int index = input.ConsumeIntegralInRange<int>(-1, count);
    const bool twice = input.ConsumeBool();
    if (list == SELECT_FILE_DIRECTORY_LIST && twice && index >= 0 && index < count) {
        const window_record* record = find_window(get_dlg_item(dialog, list));
        if (record->items[index] == "[..]" &&
            get_dlg_item_text(dialog, SELECT_FILE_DIRECTORY_FIELD) == run.top) {
            run.may_leave = true;
        }
    }
    if (twice) {
        user::double_click_entry(dialog, list, index);
    } else {
        user::select_entry(dialog, list, index);
    }
}

void check_directory_line(hwnd dialog) {
    const std::string shown = get_dlg_item_text(dialog, SELECT_FILE_DIRECTORY_FIELD);
    fuzz::check(!shown.empty() && shown.back() == '/', "the Directory line ends in a /");
    fuzz::check(shown == "/" || shown.compare(shown.size() - 2, 2, "//") != 0,
                "the Directory line ends in a single /: " + shown);
    fuzz::check(shown.find('\0') == std::string::npos, "the Directory line holds no NUL");
    fuzz::check(run.may_leave || within_tree(shown), "the dialog stays in its tree: " + shown);
}

void act(FuzzedDataProvider& input, hwnd dialog) {
    for (int step = 0; step < 24 && input.remaining_bytes() > 0 && !ended(dialog); ++step) {
        switch (input.ConsumeIntegralInRange<int>(0, 6)) {
            case 0:
            case 1:
                type_and_accept(input, dialog);
                break;
            case 2:
            case 3:
                use_list(input, dialog, SELECT_FILE_FILE_LIST);
                break;
            case 4:
            case 5:
                use_list(input, dialog, SELECT_FILE_DIRECTORY_LIST);
                break;
            default:
                user::click(dialog, input.ConsumeBool() ? IDCANCEL : 998);
                break;
        }
        if (ended(dialog) || run.entered) {
            return;
        }
        check_directory_line(dialog);
        // Out of the tree the real file system begins: the run ends there.
        if (!within_tree(get_dlg_item_text(dialog, SELECT_FILE_DIRECTORY_FIELD))) {
            user::click(dialog, IDCANCEL);
            return;
        }
    }
}

void check_result(const std::string& result) {
    if (result.empty()) {
        return;
    }
    struct stat info {};
    fuzz::check(result.back() != '/', "the result names a file, not a directory: " + result);
    fuzz::check(::stat(result.c_str(), &info) != 0 || !S_ISDIR(info.st_mode),
                "the result is no directory: " + result);
    fuzz::check(run.may_leave || within_tree(result), "the result lies in the tree: " + result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static headless_host host;
    // libFuzzer reads and writes its corpus relative to the directory it
    // started in: every run returns there.
    static const std::string started_in = current_directory();
    FuzzedDataProvider input(data, size);
    fuzz::fresh_state();
    fuzz::start_application(host);
    run = {};
    // As the working directory reads back: links resolved.
    run.top = std::filesystem::canonical(fuzz::fresh_directory("tree")).string() + "/";
    build_tree(input);
    fuzz::check(change_directory(run.top), "the tree is the working directory");
    const std::string initial = input.ConsumeBool() ? "*.DAT" : input.ConsumeRandomLengthString(20);
    host.answer_next_modal([&input](hwnd dialog) {
        check_directory_line(dialog);
        act(input, dialog);
    });
    check_result(select_file(initial));
    change_directory(started_in);
    fuzz::remove_tree(run.top);
    run = {};
    fuzz::end_application_run(host);
    return 0;
}
