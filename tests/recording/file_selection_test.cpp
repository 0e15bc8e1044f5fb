// SPDX-License-Identifier: GPL-3.0-or-later
// The "Select File" dialog driven as a user would: typing into the name field,
// clicking and double-clicking list entries, OK, Enter, Cancel and Escape.
#include <algorithm>
#include <cstring>
#include <optional>

#include "common/app_windows.h"
#include "recording/file_selection.h"
#include "recording/recording_state.h"
#include "recording_fixture.h"
#include "resources/file_selection_ids.h"

namespace recording_test {
namespace {

std::vector<std::string> sorted(std::vector<std::string> items) {
    std::sort(items.begin(), items.end());
    return items;
}

int index_of(const std::vector<std::string>& items, const std::string& text) {
    const auto at = std::find(items.begin(), items.end(), text);
    return at == items.end() ? -1 : static_cast<int>(at - items.begin());
}

// A working directory "Data" (mixed case on purpose) beside "archive".
class file_selection : public recording_fixture {
protected:
    void SetUp() override {
        recording_fixture::SetUp();
        fs::create_directories(temp / "Data" / "sub");
        fs::create_directories(temp / "archive");
        for (const char* name : {"A.DAT", "b.dat", "MiXed.Dat", "notes.txt"}) {
            write_blocks(temp / "Data" / name, {'Q'});
        }
        for (const char* name : {"A.DAT", "T930101.DAT", "x.LOG", "y.log"}) {
            write_blocks(temp / "archive" / name, {'Q'});
        }
        ASSERT_TRUE(change_directory((temp / "Data").string()));
    }

    // Runs the dialog from `initial`; returns the path it ends with.
    std::string run(const std::string& initial, headless_host::modal_script script) {
        host.answer_next_modal(std::move(script));
        return select_file(initial);
    }

    std::string data_dir() const { return (temp / "Data").string() + "/"; }
};

TEST_F(file_selection, starts_in_the_working_directory_with_the_pattern) {
    const std::string result = run("*.DAT", [&](hwnd dialog) {
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD), data_dir());  // case kept, one "/"
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_NAME_FIELD), "*.DAT");
        // The pattern matches ignoring case; names are shown as they are.
        EXPECT_EQ(sorted(list_items(dialog, SELECT_FILE_FILE_LIST)),
                  (std::vector<std::string>{"A.DAT", "MiXed.Dat", "b.dat"}));
        EXPECT_EQ(sorted(list_items(dialog, SELECT_FILE_DIRECTORY_LIST)),
                  (std::vector<std::string>{"[..]", "[sub]"}));
        // OK with the name field unchanged only refreshes.
        user::click(dialog, IDOK);
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD), data_dir());
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_NAME_FIELD), "*.DAT");
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(host.unanswered_modals, 1);          // still open after OK: the host cancelled it
    EXPECT_EQ(fs::current_path(), temp / "Data");  // the dialog never changes it
}

TEST_F(file_selection, starts_at_the_root_with_a_single_separator) {
    ASSERT_TRUE(change_directory("/"));
    run("*.DAT", [&](hwnd dialog) {
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD), "/");
        EXPECT_EQ(index_of(list_items(dialog, SELECT_FILE_DIRECTORY_LIST), "[..]"), -1);
        user::click(dialog, IDCANCEL);
    });
}

struct typed_case {
    std::string typed;
    std::optional<std::string> result;  // relative to the temporary directory; none: stays open
    std::string directory_after;        // when it stays open, relative to the temporary directory
    std::string name_field_after;
};

class typed_names : public file_selection, public ::testing::WithParamInterface<typed_case> {};

TEST_P(typed_names, resolve_as_the_dialog_should) {
    const typed_case& c = GetParam();
    std::string shown_directory;
    std::string shown_name;
    // The script leaves a dialog that stays open to the host, which cancels
    // it and counts it as unanswered.
    const std::string result = run("*.DAT", [&](hwnd dialog) {
        user::type_text(dialog, SELECT_FILE_NAME_FIELD, c.typed);
        user::click(dialog, IDOK);
        shown_directory = dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD);
        shown_name = dlg_text(dialog, SELECT_FILE_NAME_FIELD);
    });
    if (c.result) {
        EXPECT_EQ(host.unanswered_modals, 0);
        const std::string expected = c.result->front() == '/' ? *c.result : in_temp(*c.result);
        EXPECT_EQ(result, expected);
    } else {
        EXPECT_EQ(host.unanswered_modals, 1);
        EXPECT_EQ(result, "");
        EXPECT_EQ(shown_directory, in_temp(c.directory_after));
        EXPECT_EQ(shown_name, c.name_field_after);
    }
}

INSTANTIATE_TEST_SUITE_P(
    file_selection, typed_names,
    ::testing::Values(
        // A new log file in a directory that does not hold it yet.
        typed_case{"T261222.DAT", "Data/T261222.DAT", "", ""},
        typed_case{"A.DAT", "Data/A.DAT", "", ""},
        // Names keep their case: this is another (new) file than MiXed.Dat.
        typed_case{"mixed.dat", "Data/mixed.dat", "", ""},
        typed_case{"../archive/T930101.DAT", "archive/T930101.DAT", "", ""},
        typed_case{"./../archive/T930101.DAT", "archive/T930101.DAT", "", ""},
        typed_case{"sub/new.DAT", "Data/sub/new.DAT", "", ""},
        // A new file in the root directory.
        typed_case{"/zanvik-no-such-file.DAT", "/zanvik-no-such-file.DAT", "", ""},
        // Patterns, relative and with a directory.
        typed_case{"*.txt", std::nullopt, "Data/", "*.txt"},
        typed_case{"../archive/*.log", std::nullopt, "archive/", "*.log"},
        // Subdirectories and the parent.
        typed_case{"sub", std::nullopt, "Data/sub/", "*.DAT"},
        typed_case{"sub/", std::nullopt, "Data/sub/", "*.DAT"},
        typed_case{"..", std::nullopt, "", "*.DAT"},
        typed_case{"../archive", std::nullopt, "archive/", "*.DAT"},
        // Names that lead nowhere or name no file keep the dialog where it is.
        typed_case{"nosuch/T1.DAT", std::nullopt, "Data/", "*.DAT"},
        // A leading ".." moves the dialog up even when the rest leads nowhere.
        typed_case{"../nosuch/T1.DAT", std::nullopt, "", "*.DAT"},
        // A pattern in a directory that does not exist lists nothing there.
        typed_case{"nosuch/*.DAT", std::nullopt, "Data/nosuch/", "*.DAT"},
        typed_case{".", std::nullopt, "Data/", "*.DAT"},
        typed_case{"notes.txt/x.DAT", std::nullopt, "Data/", "*.DAT"},
        // Doubled separators count as one; the directory line
        // always ends in a single one.
        typed_case{"sub//", std::nullopt, "Data/sub/", "*.DAT"},
        typed_case{"sub///new.DAT", "Data/sub/new.DAT", "", ""},
        typed_case{".//..//archive//", std::nullopt, "archive/", "*.DAT"},
        typed_case{"sub/./", std::nullopt, "Data/sub/", "*.DAT"},
        typed_case{"sub/..", std::nullopt, "Data/", "*.DAT"},
        typed_case{"sub//*.log", std::nullopt, "Data/sub/", "*.log"},
        // A NUL ends the typed text, as it ends a C string.
        typed_case{std::string("A.DAT\0/x", 8), "Data/A.DAT", "", ""},
        typed_case{std::string("sub\0//", 6), std::nullopt, "Data/sub/", "*.DAT"},
        typed_case{std::string("\0", 1), std::nullopt, "Data/", std::string("\0", 1)}));

// A NUL typed alone leaves the directory as it was, so the file chosen next
// is a file of that directory, never the directory itself.
TEST_F(file_selection, a_typed_nul_never_ends_on_a_directory) {
    const std::string result = run("*.DAT", [&](hwnd dialog) {
        user::type_text(dialog, SELECT_FILE_NAME_FIELD, std::string("\0", 1));
        user::click(dialog, IDOK);
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD), data_dir());
        const std::vector<std::string> files = list_items(dialog, SELECT_FILE_FILE_LIST);
        const int at = index_of(files, "A.DAT");
        ASSERT_GE(at, 0);
        user::double_click_entry(dialog, SELECT_FILE_FILE_LIST, at);
    });
    EXPECT_EQ(result, data_dir() + "A.DAT");
}

TEST_F(file_selection, an_absolute_pattern_moves_to_its_directory) {
    run("*.DAT", [&](hwnd dialog) {
        user::type_text(dialog, SELECT_FILE_NAME_FIELD, in_temp("archive/*.LOG"));
        user::click(dialog, IDOK);
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD), in_temp("archive/"));
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_NAME_FIELD), "*.LOG");
        EXPECT_EQ(sorted(list_items(dialog, SELECT_FILE_FILE_LIST)),
                  (std::vector<std::string>{"x.LOG", "y.log"}));
        user::click(dialog, IDCANCEL);
    });
}

// Typed whole paths are taken as typed: a directory is entered, a file ends
// the dialog.
TEST_F(file_selection, whole_paths_enter_a_directory_or_choose_a_file) {
    const std::string result = run("*.DAT", [&](hwnd dialog) {
        user::type_text(dialog, SELECT_FILE_NAME_FIELD, in_temp("archive"));
        user::click(dialog, IDOK);
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD), in_temp("archive/"));
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_NAME_FIELD), "*.DAT");
        EXPECT_EQ(sorted(list_items(dialog, SELECT_FILE_FILE_LIST)),
                  (std::vector<std::string>{"A.DAT", "T930101.DAT"}));
        user::type_text(dialog, SELECT_FILE_NAME_FIELD, in_temp("Data/notes.txt"));
        user::click(dialog, IDOK);
    });
    EXPECT_EQ(result, in_temp("Data/notes.txt"));
}

// The file list holds files only, the directory list directories only (a
// directory whose name matches the pattern is no file to choose); both are
// sorted as the list boxes sort, ignoring case.
TEST_F(file_selection, files_and_directories_are_listed_apart_in_order) {
    fs::create_directories(temp / "Data" / "OLD.DAT");
    fs::create_directories(temp / "Data" / "noext");
    run("*.DAT", [&](hwnd dialog) {
        EXPECT_EQ(list_items(dialog, SELECT_FILE_FILE_LIST),
                  (std::vector<std::string>{"A.DAT", "b.dat", "MiXed.Dat"}));
        EXPECT_EQ(list_items(dialog, SELECT_FILE_DIRECTORY_LIST),
                  (std::vector<std::string>{"[..]", "[noext]", "[OLD.DAT]", "[sub]"}));
        user::click(dialog, IDCANCEL);
    });
}

// Only a double click moves through the directory list: a single click (a
// selection change) leaves the directory and the lists as they are.
TEST_F(file_selection, a_single_click_on_a_directory_changes_nothing) {
    run("*.DAT", [&](hwnd dialog) {
        const std::vector<std::string> directories = list_items(dialog, SELECT_FILE_DIRECTORY_LIST);
        user::select_entry(dialog, SELECT_FILE_DIRECTORY_LIST, index_of(directories, "[sub]"));
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD), data_dir());
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_NAME_FIELD), "*.DAT");
        EXPECT_EQ(list_items(dialog, SELECT_FILE_DIRECTORY_LIST), directories);
        user::double_click_entry(dialog, SELECT_FILE_DIRECTORY_LIST,
                                 index_of(directories, "[sub]"));
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD), data_dir() + "sub/");
        EXPECT_EQ(list_items(dialog, SELECT_FILE_DIRECTORY_LIST),
                  (std::vector<std::string>{"[..]"}));
        user::click(dialog, IDCANCEL);
    });
}

// The dialog is modal over the control panel, which takes no input meanwhile.
TEST_F(file_selection, is_modal_over_the_control_panel) {
    start_application();
    hwnd owner = 0;
    bool panel_enabled = true;
    run("*.DAT", [&](hwnd dialog) {
        owner = get_owner(dialog);
        panel_enabled = is_window_enabled(windows.control_panel);
        EXPECT_EQ(get_window_text(dialog), "Select File");
        user::click(dialog, IDCANCEL);
    });
    EXPECT_EQ(owner, windows.control_panel);
    EXPECT_FALSE(panel_enabled);
    EXPECT_TRUE(is_window_enabled(windows.control_panel));
}

TEST_F(file_selection, a_click_narrows_the_next_listing_and_a_double_click_ends) {
    const std::string result = run("*.DAT", [&](hwnd dialog) {
        user::select_entry(dialog, SELECT_FILE_FILE_LIST,
                           index_of(list_items(dialog, SELECT_FILE_FILE_LIST), "A.DAT"));
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_NAME_FIELD), "A.DAT");
        EXPECT_EQ(recording.selected_path, "");  // a single click only copies the name
        user::double_click_entry(dialog, SELECT_FILE_DIRECTORY_LIST,
                                 index_of(list_items(dialog, SELECT_FILE_DIRECTORY_LIST), "[..]"));
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD), temp.string() + "/");
        user::double_click_entry(
            dialog, SELECT_FILE_DIRECTORY_LIST,
            index_of(list_items(dialog, SELECT_FILE_DIRECTORY_LIST), "[archive]"));
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD), in_temp("archive/"));
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_NAME_FIELD), "A.DAT");
        EXPECT_EQ(list_items(dialog, SELECT_FILE_FILE_LIST), (std::vector<std::string>{"A.DAT"}));
        user::double_click_entry(dialog, SELECT_FILE_FILE_LIST, 0);
    });
    EXPECT_EQ(result, in_temp("archive/A.DAT"));
}

TEST_F(file_selection, a_double_click_enters_a_directory_whose_name_holds_a_bracket) {
    fs::create_directories(temp / "Data" / "pass]2");
    write_blocks(temp / "Data" / "pass]2" / "P.DAT", {'Q'});
    run("*.DAT", [&](hwnd dialog) {
        user::double_click_entry(
            dialog, SELECT_FILE_DIRECTORY_LIST,
            index_of(list_items(dialog, SELECT_FILE_DIRECTORY_LIST), "[pass]2]"));
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD), data_dir() + "pass]2/");
        EXPECT_EQ(list_items(dialog, SELECT_FILE_FILE_LIST), (std::vector<std::string>{"P.DAT"}));
        user::click(dialog, IDCANCEL);
    });
}

TEST_F(file_selection, cancel_and_escape_return_an_empty_text) {
    EXPECT_EQ(run("*.DAT",
                  [&](hwnd dialog) {
                      user::select_entry(dialog, SELECT_FILE_FILE_LIST, 0);
                      user::type_text(dialog, SELECT_FILE_NAME_FIELD, "A.DAT");
                      user::click(dialog, IDCANCEL);
                  }),
              "");
    EXPECT_EQ(run("*.DAT",
                  [&](hwnd dialog) {
                      user::type_text(dialog, SELECT_FILE_NAME_FIELD, "A.DAT");
                      user::press_escape(dialog);
                  }),
              "");
    EXPECT_EQ(host.unanswered_modals, 0);
}

TEST_F(file_selection, enter_accepts_the_name_field) {
    const std::string result = run("*.DAT", [&](hwnd dialog) {
        user::type_text(dialog, SELECT_FILE_NAME_FIELD, "b.dat");
        user::press_enter(dialog);
    });
    EXPECT_EQ(result, in_temp("Data/b.dat"));
}

TEST_F(file_selection, help_and_an_empty_name_do_nothing) {
    run("*.DAT", [&](hwnd dialog) {
        user::click(dialog, IDHELP_BWCC);
        user::type_text(dialog, SELECT_FILE_NAME_FIELD, "");
        user::click(dialog, IDOK);
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD), data_dir());
    });
    EXPECT_EQ(host.unanswered_modals, 1);
}

// A path longer than the text buffer would be cut into another file's name:
// the dialog refuses it with a message and stays open.
TEST_F(file_selection, a_path_too_long_to_be_used_is_refused) {
    const fs::path deep = temp / std::string(120, 'd') / std::string(120, 'e');
    fs::create_directories(deep);
    write_blocks(deep / "LONG.DAT", {'Q'});
    ASSERT_TRUE(change_directory(deep.string()));
    const std::string result = run("*.DAT", [&](hwnd dialog) {
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD), deep.string() + "/");
        user::type_text(dialog, SELECT_FILE_NAME_FIELD, "LONG.DAT");
        user::click(dialog, IDOK);
        user::double_click_entry(dialog, SELECT_FILE_FILE_LIST, 0);
        EXPECT_EQ(recording.selected_path, "");  // nothing cut short was chosen
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(host.unanswered_modals, 1);
    ASSERT_EQ(host.message_boxes.size(), 2u);
    EXPECT_EQ(host.message_boxes[0].caption, "File Selection");
    EXPECT_EQ(host.message_boxes[0].style, MB_ICONEXCLAMATION);
}

TEST_F(file_selection, each_run_starts_afresh) {
    run("*.DAT", [&](hwnd dialog) {
        user::type_text(dialog, SELECT_FILE_NAME_FIELD, "../archive/*.log");
        user::click(dialog, IDOK);
        user::click(dialog, IDCANCEL);
    });
    run("T261222.DAT", [&](hwnd dialog) {
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_DIRECTORY_FIELD), data_dir());
        EXPECT_EQ(dlg_text(dialog, SELECT_FILE_NAME_FIELD), "T261222.DAT");
        EXPECT_TRUE(list_items(dialog, SELECT_FILE_FILE_LIST).empty());
        user::click(dialog, IDCANCEL);
    });
}

}  // namespace
}  // namespace recording_test
