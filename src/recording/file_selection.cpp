// SPDX-License-Identifier: GPL-3.0-or-later
// The "Select File" dialog (dialog 14): a modal directory browser with a name
// field, the directory on show, the files matching a pattern and the
// subdirectories. Its directory and pattern live in recording.selection_*.
#include "recording/file_selection.h"

#include <cstring>
#include <string>

#include "common/app_windows.h"
#include "common/bwcc.h"
#include "platform/platform.h"
#include "recording/recording_state.h"
#include "recording/selection_lists.h"
#include "recording/selection_paths.h"

namespace {

void refresh_lists(hwnd dialog) {
    set_dlg_item_text(dialog, SELECT_FILE_DIRECTORY_FIELD, recording.selection_directory);
    set_dlg_item_text(dialog, SELECT_FILE_NAME_FIELD, recording.selection_pattern);
    fill_list(dialog, SELECT_FILE_DIRECTORY_LIST, DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY,
              recording.selection_directory + "*.*");
    fill_list(dialog, SELECT_FILE_FILE_LIST, DDL_READWRITE,
              recording.selection_directory + recording.selection_pattern);
}

// Ends the dialog with `path` in the text buffer. A path that does not fit is
// refused rather than cut short (a cut path would name another file): the
// user is told and the dialog stays open.
bool is_directory(const std::string& path) {
    const std::optional<unsigned> attributes = path_attributes(path);
    // Any directory, whatever its other bits: a read-only directory is still
    // no file to return.
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool finish_with(hwnd dialog, const std::string& path) {
    // The result always names a file: a name that became a directory
    // meanwhile keeps the dialog open.
    if (path.empty() || path.back() == '/' || is_directory(path)) {
        return false;
    }
    if (path.size() >= MAX_SELECTED_PATH) {
        bwcc_message_box(dialog, "The path/filename is too long to be used.", "File Selection",
                         MB_ICONEXCLAMATION);
        return false;
    }
    recording.selected_path = path;
    end_dialog(dialog, 1);
    return true;
}

void start_selection(hwnd dialog) {
    recording.selection_directory = current_directory();
    end_with_separator(recording.selection_directory);
    refresh_lists(dialog);
}

void on_file_list(hwnd dialog, int notification) {
    if (notification != LBN_SELCHANGE && notification != LBN_DBLCLK) {
        return;
    }
    const std::optional<std::string> entry = selected_entry(dialog, SELECT_FILE_FILE_LIST);
    if (!entry || entry->empty()) {
        return;
    }
    recording.selection_pattern = *entry;
    set_dlg_item_text(dialog, SELECT_FILE_NAME_FIELD, *entry);
    if (notification == LBN_DBLCLK) {
        finish_with(dialog, recording.selection_directory + recording.selection_pattern);
    }
}

void on_directory_list(hwnd dialog, int notification) {
    if (notification != LBN_DBLCLK) {
        return;
    }
    const std::optional<std::string> entry = selected_entry(dialog, SELECT_FILE_DIRECTORY_LIST);
    if (!entry) {
        return;
    }
    // No drives here, so "[-x-]" entries never appear; "[..]" is the parent.
    // The name runs to the last "]": names on this file system may hold one.
    if (entry->size() > 2 && entry->front() == '[') {
        const std::string name = entry->substr(1, entry->rfind(']') - 1);
        if (name == "..") {
            go_to_parent(recording.selection_directory);
        } else if (!name.empty()) {
            recording.selection_directory += name + "/";
        }
    }
    refresh_lists(dialog);
}

// The typed name names a file (or a new file in an existing directory): ends
// the dialog. Otherwise moves into a named directory or stays where it is.
bool accept_plain_name(hwnd dialog, const path_parts& parts) {
    const std::string full = parts.drive + parts.directory + parts.name + parts.extension;
    if (is_directory(full)) {
        recording.selection_directory = tidy_directory(full);
        return false;
    }
    if (parts.name.empty() && parts.extension.empty()) {
        return false;  // names no file
    }
    std::string directory = parts.drive + parts.directory;
    if (directory.size() > 1) {
        directory.pop_back();  // the root stays "/", so new files can be named there
    }
    if (path_attributes(full) || is_directory(directory)) {
        return finish_with(dialog, full);
    }
    return false;  // leads nowhere: no message, the pattern comes back
}

void on_ok(hwnd dialog) {
    // The field's text as a C string reads it: a NUL typed into it ends it,
    // so no path with a NUL inside reaches the file system.
    const std::string field = get_dlg_item_text(dialog, SELECT_FILE_NAME_FIELD);
    const std::string typed = single_separators(field.substr(0, field.find('\0')));
    if (typed.empty()) {
        return;
    }
    const std::string path = resolve_typed_name(typed, recording.selection_directory);
    const path_parts parts = split_path(path);
    if (is_pattern(parts.name + parts.extension)) {
        recording.selection_pattern = parts.name + parts.extension;
        recording.selection_directory = tidy_directory(parts.drive + parts.directory);
    } else if (accept_plain_name(dialog, parts)) {
        return;
    }
    end_with_separator(recording.selection_directory);
    refresh_lists(dialog);
}

void on_cancel(hwnd dialog) {
    recording.selected_path.clear();
    end_dialog(dialog, 1);
}

}  // namespace

std::string select_file(const std::string& initial) {
    recording.selection_pattern = initial;
    recording.selected_path.clear();
    bwcc_dialog_box(FILE_SELECTION_DIALOG, windows.control_panel, select_file_dialog_proc);
    return recording.selected_path;
}

lresult select_file_dialog_proc(hwnd window, unsigned message, wparam wp, lparam lp) {
    switch (message) {
        case WM_INITDIALOG:
            start_selection(window);
            // Typing starts in the name field, as in every file dialog.
            set_focus(get_dlg_item(window, SELECT_FILE_NAME_FIELD));
            return 0;
        case WM_COMMAND:
            switch (low_word(wp)) {
                case SELECT_FILE_FILE_LIST:
                    on_file_list(window, high_word(static_cast<std::uint32_t>(lp)));
                    break;
                case SELECT_FILE_DIRECTORY_LIST:
                    on_directory_list(window, high_word(static_cast<std::uint32_t>(lp)));
                    break;
                case IDOK:
                    on_ok(window);
                    break;
                case IDCANCEL:
                    on_cancel(window);
                    break;
                default:  // Help and the rest do nothing
                    break;
            }
            return 1;
        default:
            return 0;
    }
}
