// SPDX-License-Identifier: GPL-3.0-or-later
// Clicks, typing, list selection and drops, as a user makes them.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/file_system.h"
#include "window_test_support.h"

using namespace window_tests;

namespace {

// Drives dialogs, list boxes and file drops through the user:: helpers and control messages, and
// checks both the resulting state and what the owner is told. Three fixtures divide the work: one
// for buttons and edit fields, one for lists, one for drops. A user action changes the control
// first and then reports it to the dialog as WM_COMMAND, which the tests read from the procedure
// log. Changes made by message instead appear in host.changes, which tests clear beforehand to
// isolate the step they examine.
class clicks : public window_test {
protected:
    hwnd dialog = make_dialog();
    // Reads the marks in the order the ids are given, so a whole radio group compares against one
    // vector such as {0, 0, 1}.
    std::vector<int> marks(std::initializer_list<int> ids) {
        std::vector<int> result;
        for (int id : ids) {
            result.push_back(check_of(dialog, id));
        }
        return result;
    }
};

TEST_F(clicks, ARadioButtonMarksItselfAndClearsOnlyItsGroup) {
    // Group B is marked first, so that the two clicks in group A would expose any clearing that
    // reached beyond their own group.
    user::click(dialog, RADIO_B2);
    user::click(dialog, RADIO_A1);
    user::click(dialog, RADIO_A3);
    EXPECT_EQ(marks({RADIO_A1, RADIO_A2, RADIO_A3}), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(marks({RADIO_B1, RADIO_B2}), (std::vector<int>{0, 1}));
    user::click(dialog, RADIO_B1);
    EXPECT_EQ(marks({RADIO_A1, RADIO_A2, RADIO_A3}), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(marks({RADIO_B1, RADIO_B2}), (std::vector<int>{1, 0}));
    // A click on a marked button keeps it marked.
    user::click(dialog, RADIO_B1);
    EXPECT_EQ(check_of(dialog, RADIO_B1), 1);
}

TEST_F(clicks, AutomaticCheckBoxesToggleAndPlainOnesDoNot) {
    user::click(dialog, AUTO_CHECK);
    EXPECT_EQ(check_of(dialog, AUTO_CHECK), 1);
    user::click(dialog, AUTO_CHECK);
    EXPECT_EQ(check_of(dialog, AUTO_CHECK), 0);
    // The plain box stays at 0 because changing its mark is left to the application, which learns
    // of the click through WM_COMMAND.
    user::click(dialog, PLAIN_CHECK);
    EXPECT_EQ(check_of(dialog, PLAIN_CHECK), 0);
    EXPECT_EQ(count_of(WM_COMMAND), 3);  // the plain box still reports its click
}

TEST_F(clicks, Messages1024And1025ReadAndSetTheMark) {
    EXPECT_EQ(BM_GETCHECK, 1024u);
    EXPECT_EQ(BM_SETCHECK, 1025u);
    for (int id : {PLAIN_CHECK, AUTO_CHECK, RADIO_A2}) {
        // Cleared for each control, so that a change recorded for an earlier one cannot satisfy
        // the check below.
        host.changes.clear();
        send_dlg_item_message(dialog, id, BM_SETCHECK, 1, 0);
        EXPECT_EQ(check_of(dialog, id), 1) << id;
        EXPECT_TRUE(host.changed(get_dlg_item(dialog, id), window_change::check)) << id;
        send_dlg_item_message(dialog, id, BM_SETCHECK, 0, 0);
        EXPECT_EQ(check_of(dialog, id), 0) << id;
    }
}

TEST_F(clicks, TheDialogHearsAfterTheStateChanged) {
    std::vector<int> seen;
    // Reads the mark from inside the notification. Seeing 1 for both clicks proves the state was
    // set before the dialog was called; a notification sent first would have recorded 0.
    procs.hook = [&](hwnd window, unsigned id, wparam wp, lparam) -> lresult {
        if (id == WM_COMMAND) {
            seen.push_back(check_of(window, static_cast<int>(wp)));
        }
        return PASS_ON;
    };
    user::click(dialog, AUTO_CHECK);
    user::click(dialog, RADIO_A2);
    EXPECT_EQ(seen, (std::vector<int>{1, 1}));
    const logged command = messages_of(WM_COMMAND).back();
    EXPECT_EQ(command.wp, static_cast<wparam>(RADIO_A2));
    // The control id travels alone in wp, while lp packs the control's handle in its low word and
    // the notification code in its high word.
    EXPECT_EQ(command.lp, make_lparam(get_dlg_item(dialog, RADIO_A2), BN_CLICKED));
}

TEST_F(clicks, DisabledControlsAndDisabledDialogsRefuseClicks) {
    enable_window(get_dlg_item(dialog, AUTO_CHECK), false);
    user::click(dialog, AUTO_CHECK);
    EXPECT_EQ(check_of(dialog, AUTO_CHECK), 0);
    // RADIO_A1 itself is still enabled, so here the refusal comes from the disabled dialog and not
    // from the control.
    enable_window(dialog, false);
    user::click(dialog, RADIO_A1);
    EXPECT_EQ(check_of(dialog, RADIO_A1), 0);
    EXPECT_EQ(count_of(WM_COMMAND), 0);
}

TEST_F(clicks, TextsAndFramesReportNothing) {
    user::click(dialog, LABEL);
    EXPECT_EQ(count_of(WM_COMMAND), 0);
}

TEST_F(clicks, TypingReplacesTheTextUpperCasedForUpperCaseFields) {
    // The field folds letters to upper case and leaves the percent signs, digits and dots as
    // typed.
    user::type_text(dialog, UPPER_EDIT, "t%y%m%d.dat");
    EXPECT_EQ(get_dlg_item_text(dialog, UPPER_EDIT), "T%Y%M%D.DAT");
    // Typing at a control that takes no text is ignored, and the label keeps its caption.
    user::type_text(dialog, LABEL, "not a field");
    EXPECT_EQ(get_dlg_item_text(dialog, LABEL), "Label");
}

// Wraps list box messages in short helpers so that a test reads as a series of list operations on
// one dialog. The lists differ by control: SORTED_LIST orders its entries, PLAIN_LIST keeps
// insertion order, and QUIET_LIST does not notify its dialog.
class lists : public window_test {
protected:
    hwnd dialog = make_dialog();
    lresult send(int id, unsigned message, wparam wp = 0, lparam lp = 0) {
        return send_dlg_item_message(dialog, id, message, wp, lp);
    }
    void add(int id, std::initializer_list<const char*> entries) {
        for (const char* entry : entries) {
            send(id, LB_ADDSTRING, 0, text_param(entry));
        }
    }
    // Takes the strings straight from the window record instead of through LB_GETTEXT, so content
    // checks do not depend on the message that reads text. The control must exist, since the
    // record pointer is dereferenced unchecked.
    std::vector<std::string> entries(int id) {
        return find_window(get_dlg_item(dialog, id))->items;
    }
    // The search starts behind index `after`, and -1 starts it at the top. The result is narrowed
    // to int so that it compares directly with an index or LB_ERR.
    int find(int id, const char* prefix, int after = -1) {
        return static_cast<int>(
            send(id, LB_FINDSTRING, static_cast<wparam>(after), text_param(prefix)));
    }
};

TEST_F(lists, SortedListsInsertIgnoringCaseAndPlainOnesAppend) {
    add(SORTED_LIST, {"Spin Rate", "battery", "Array Current", "BCR"});
    add(PLAIN_LIST, {"Spin Rate", "battery", "Array Current"});
    // Ignoring case, "battery" precedes "BCR" because a comes before c; a plain byte comparison
    // would put the capitals first.
    EXPECT_EQ(entries(SORTED_LIST),
              (std::vector<std::string>{"Array Current", "battery", "BCR", "Spin Rate"}));
    EXPECT_EQ(entries(PLAIN_LIST),
              (std::vector<std::string>{"Spin Rate", "battery", "Array Current"}));
    // LB_ADDSTRING returns where the entry landed: "Zeta" goes behind the four present, and
    // "alpha" goes to the front because l comes before r in "Array Current".
    EXPECT_EQ(send(SORTED_LIST, LB_ADDSTRING, 0, text_param("Zeta")), 4);
    EXPECT_EQ(send(SORTED_LIST, LB_ADDSTRING, 0, text_param("alpha")), 0);
    EXPECT_EQ(send(SORTED_LIST, LB_GETCOUNT), 6);
    // Bytes of UTF-8 names ("[\xC3\xA9t\xC3\xA9]") sort after ASCII, never before "[..]".
    EXPECT_EQ(send(SORTED_LIST, LB_ADDSTRING, 0,
                   text_param("\xC3\x9C"
                              "berflug")),
              6);
}

TEST_F(lists, FindTheFirstEntryStartingWithThePrefixIgnoringCase) {
    add(PLAIN_LIST, {"Temp 1", "Spin Rate", "temp 2", "Sun Angle"});
    struct row {
        const char* prefix;
        int after, expected;
    };
    // An entry matches when it begins with the search text, not the reverse: "Sun Angle and more"
    // is longer than the entry "Sun Angle" and finds nothing. With after = 0, "temp" skips "Temp
    // 1" and finds index 2; with after = 2 it runs off the end and returns to 0.
    const row rows[] = {
        {"TEMP", -1, 0},   {"temp", 0, 2},       {"temp", 2, 0},  // wraps round
        {"s", -1, 1},      {"Sun Angle", -1, 3}, {"Sun Angle and more", -1, LB_ERR},
        {"x", -1, LB_ERR},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(find(PLAIN_LIST, r.prefix, r.after), r.expected) << r.prefix << " " << r.after;
    }
    EXPECT_EQ(find(QUIET_LIST, "a"), LB_ERR);  // empty list
}

TEST_F(lists, TextsAreReadByIndex) {
    add(PLAIN_LIST, {"first", "second"});
    char buffer[256];
    // The result is the length without the terminator, 6 for "second".
    EXPECT_EQ(send(PLAIN_LIST, LB_GETTEXT, 1, reinterpret_cast<lparam>(buffer)), 6);
    EXPECT_STREQ(buffer, "second");
    EXPECT_EQ(send(PLAIN_LIST, LB_GETTEXTLEN, 0), 5);
    // Index 2 is one past the last of two entries; a bad index gives LB_ERR for both the text and
    // its length.
    EXPECT_EQ(send(PLAIN_LIST, LB_GETTEXT, 2, reinterpret_cast<lparam>(buffer)), LB_ERR);
    EXPECT_EQ(send(PLAIN_LIST, LB_GETTEXTLEN, 7), LB_ERR);
}

TEST_F(lists, ALongEntryIsCutToTheDocumentedBuffer) {
    const std::string longer(400, 'x');
    send(PLAIN_LIST, LB_ADDSTRING, 0, text_param(longer.c_str()));
    // Eight bytes more than the 256 an entry may fill, all set to '#', so that a write past the
    // limit shows up at index 256. The 400-character entry comes back as 255 characters plus the
    // terminator.
    char buffer[256 + 8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(send(PLAIN_LIST, LB_GETTEXT, 0, reinterpret_cast<lparam>(buffer)), 255);
    EXPECT_EQ(std::strlen(buffer), 255u);
    EXPECT_EQ(buffer[256], '#');
}

TEST_F(lists, SelectionIsSetReadAndResetAndNotifiesTheHost) {
    add(PLAIN_LIST, {"a", "b", "c"});
    EXPECT_EQ(send(PLAIN_LIST, LB_GETCURSEL), LB_ERR);
    // Adding the entries has already told the host of changes, so these are dropped before the
    // selection is examined.
    host.changes.clear();
    EXPECT_EQ(send(PLAIN_LIST, LB_SETCURSEL, 2), 2);
    EXPECT_EQ(send(PLAIN_LIST, LB_GETCURSEL), 2);
    EXPECT_TRUE(host.changed(get_dlg_item(dialog, PLAIN_LIST), window_change::selection));
    // Index -1 removes the selection. LB_ERR is the normal answer here and does not mean the call
    // failed.
    EXPECT_EQ(send(PLAIN_LIST, LB_SETCURSEL, static_cast<wparam>(-1)), LB_ERR);
    EXPECT_EQ(send(PLAIN_LIST, LB_GETCURSEL), LB_ERR);
    // A selection is put back first, so that the check after LB_RESETCONTENT shows the reset
    // clearing it and not merely finding none.
    send(PLAIN_LIST, LB_SETCURSEL, 1);
    host.changes.clear();
    send(PLAIN_LIST, LB_RESETCONTENT);
    EXPECT_EQ(send(PLAIN_LIST, LB_GETCOUNT), 0);
    EXPECT_EQ(send(PLAIN_LIST, LB_GETCURSEL), LB_ERR);
    EXPECT_TRUE(host.changed(get_dlg_item(dialog, PLAIN_LIST), window_change::list));
    EXPECT_EQ(count_of(WM_COMMAND), 0);  // the application's own changes are not reported
}

TEST_F(lists, TheSelectionFollowsItsEntryWhenOneIsInsertedBefore) {
    add(SORTED_LIST, {"b", "c"});
    send(SORTED_LIST, LB_SETCURSEL, 1);
    add(SORTED_LIST, {"a"});
    // "c" was selected at index 1. Inserting "a" at the front pushes it to 2, and the selected
    // index moves with it; an index left at 1 would now name "b".
    EXPECT_EQ(send(SORTED_LIST, LB_GETCURSEL), 2);
}

TEST_F(lists, UserSelectionNotifiesNotifyingListsOnly) {
    add(PLAIN_LIST, {"a", "b"});
    add(QUIET_LIST, {"a", "b"});
    user::select_entry(dialog, PLAIN_LIST, 1);
    user::select_entry(dialog, QUIET_LIST, 1);
    // The quiet list does take the selection; what it leaves out is the WM_COMMAND.
    EXPECT_EQ(send(QUIET_LIST, LB_GETCURSEL), 1);
    const auto commands = messages_of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wp, static_cast<wparam>(PLAIN_LIST));
    EXPECT_EQ(commands[0].lp, make_lparam(get_dlg_item(dialog, PLAIN_LIST), LBN_SELCHANGE));
}

TEST_F(lists, ADoubleClickSelectsThenReportsTheDoubleClick) {
    add(PLAIN_LIST, {"a", "b"});
    // Starts at a value that is neither an index nor LB_ERR, so a hook that never ran cannot be
    // mistaken for one that found no selection.
    int selection_at_double_click = -5;
    procs.hook = [&](hwnd window, unsigned id, wparam, lparam lp) -> lresult {
        if (id == WM_COMMAND && high_word(static_cast<std::uint32_t>(lp)) == LBN_DBLCLK) {
            // Asks the list during the notification, which shows that the entry is already
            // selected when the double click is reported.
            selection_at_double_click =
                static_cast<int>(send_dlg_item_message(window, PLAIN_LIST, LB_GETCURSEL, 0, 0));
        }
        return PASS_ON;
    };
    user::double_click_entry(dialog, PLAIN_LIST, 1);
    const auto commands = messages_of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(high_word(static_cast<std::uint32_t>(commands[0].lp)), LBN_SELCHANGE);
    EXPECT_EQ(high_word(static_cast<std::uint32_t>(commands[1].lp)), LBN_DBLCLK);
    EXPECT_EQ(selection_at_double_click, 1);
}

TEST_F(lists, SelectingOutsideTheListIsIgnored) {
    add(PLAIN_LIST, {"a"});
    // Index 3 lies past the single entry and -1 before it. Neither selects anything and neither is
    // reported to the dialog.
    user::select_entry(dialog, PLAIN_LIST, 3);
    user::select_entry(dialog, PLAIN_LIST, -1);
    EXPECT_EQ(send(PLAIN_LIST, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(count_of(WM_COMMAND), 0);
}

TEST_F(lists, DirectoryListingsAreAddedThroughTheFileSystem) {
    const std::string dir = ::testing::TempDir() + "/zanvik_lb_dir";
    // Clears what an interrupted earlier run may have left in this fixed path, since extra files
    // would change the listing.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/sub");
    for (const char* name : {"b.dat", "A.DAT", "c.txt"}) {
        std::ofstream(dir + "/" + name) << "x";
    }
    const std::string pattern = dir + "/*.dat";
    // The pattern matches ignoring case, so A.DAT is taken along with b.dat and c.txt is not. The
    // result is the index of the last name added, here 1.
    EXPECT_EQ(send(SORTED_LIST, LB_DIR, 0, text_param(pattern.c_str())), 1);
    EXPECT_EQ(entries(SORTED_LIST), (std::vector<std::string>{"A.DAT", "b.dat"}));
    std::filesystem::remove_all(dir);
}

// A listing lands as adding each name in turn would (the merge into a sorted
// list, the selection that follows its entry, the index returned) and the
// host hears of it once however many names it brings.
TEST_F(lists, ADirectoryListingIsOneChangeThatEndsAsAddingEachNameWould) {
    const std::string dir = ::testing::TempDir() + "/zanvik_lb_dir_merge";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        // As 7 and 40 share no factor, i * 7 % 40 visits each number from 0 to 39 once, which
        // gives 40 distinct names in scattered order: p100, P107, P114, p121 and so on. The mixed
        // case of the first letter makes the ordering depend on ignoring case.
        names.push_back((i % 3 == 0 ? "p" : "P") + std::to_string(100 + (i * 7) % 40) + ".DAT");
        std::ofstream(dir + "/" + names.back()) << "x";
    }
    const std::string pattern = dir + "/*.DAT";
    struct listing_case {
        int list;
        std::vector<const char*> before;  // entries there before the listing
        int selected;
    };
    // The second case holds two entries equal, ignoring case, to the listed P120.DAT, so the merge
    // must place ties as single adds do, and its selection sits among them. The third selects an
    // entry ahead of the listed names; the fourth appends to an unsorted list, where the selection
    // stays put.
    const std::vector<listing_case> cases = {
        {SORTED_LIST, {}, -1},
        {SORTED_LIST, {"a.DAT", "p120.dat", "P120.DAT", "z.DAT"}, 2},
        {SORTED_LIST, {"a.DAT"}, 0},
        {PLAIN_LIST, {"z.DAT", "a.DAT"}, 1},
    };
    for (const listing_case& c : cases) {
        send(c.list, LB_RESETCONTENT);
        for (const char* entry : c.before) {
            send(c.list, LB_ADDSTRING, 0, text_param(entry));
        }
        send(c.list, LB_SETCURSEL, static_cast<wparam>(c.selected));
        lresult expected_last = LB_ERR;
        // The first pass builds the reference: the same names, in the order list_directory yields
        // them, added one by one. The last index, the contents and the selection are kept for
        // comparison.
        for (const std::string& name : list_directory(pattern, 0)) {
            expected_last = send(c.list, LB_ADDSTRING, 0, text_param(name.c_str()));
        }
        const std::vector<std::string> expected = entries(c.list);
        const lresult expected_selection = send(c.list, LB_GETCURSEL);

        // Back to the same starting entries and selection, so that the two passes differ just in
        // how the names arrive.
        send(c.list, LB_RESETCONTENT);
        for (const char* entry : c.before) {
            send(c.list, LB_ADDSTRING, 0, text_param(entry));
        }
        send(c.list, LB_SETCURSEL, static_cast<wparam>(c.selected));
        // Cleared after the setup, whose own adds notify the host, so the count below covers the
        // listing alone.
        host.changes.clear();
        EXPECT_EQ(send(c.list, LB_DIR, 0, text_param(pattern.c_str())), expected_last)
            << c.before.size();
        EXPECT_EQ(entries(c.list), expected) << c.before.size();
        EXPECT_EQ(send(c.list, LB_GETCURSEL), expected_selection) << c.before.size();
        const hwnd list = get_dlg_item(dialog, c.list);
        EXPECT_EQ(std::count(host.changes.begin(), host.changes.end(),
                             std::make_pair(list, window_change::list)),
                  1)
            << c.before.size();
    }
    std::filesystem::remove_all(dir);
}

// Supplies a bare window. Whether it accepts drops is left to each test, as that is part of what
// they check.
class drops : public window_test {
protected:
    hwnd window = make_window();
};

TEST_F(drops, WindowsThatAcceptFilesGetTheNames) {
    drag_accept_files(window, true);
    std::vector<std::string> names;
    unsigned count = 0, length = 0;
    procs.hook = [&](hwnd, unsigned id, wparam drop, lparam) -> lresult {
        if (id == WM_DROPFILES) {
            // Index 0xFFFF asks for the number of files. A real index with a null buffer asks for
            // that name's length, without the terminator: "/data/b.dat" has 11 characters.
            count = drag_query_file(drop, 0xFFFF, nullptr, 0);
            length = drag_query_file(drop, 1, nullptr, 0);
            char buffer[64];
            for (unsigned i = 0; i < count; ++i) {
                drag_query_file(drop, i, buffer, sizeof buffer);
                names.push_back(buffer);
            }
            drag_finish(drop);
            // Once finished, the drop handle answers as if it held no files, so names have to be
            // copied out before drag_finish.
            EXPECT_EQ(drag_query_file(drop, 0xFFFF, nullptr, 0), 0u);
            return 0;
        }
        return PASS_ON;
    };
    user::drop_files(window, {"/data/T240101.DAT", "/data/b.dat"});
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(length, 11u);
    EXPECT_EQ(names, (std::vector<std::string>{"/data/T240101.DAT", "/data/b.dat"}));
}

TEST_F(drops, NamesAreCutToTheBuffer) {
    drag_accept_files(window, true);
    char buffer[5];
    unsigned copied = 0;
    procs.hook = [&](hwnd, unsigned id, wparam drop, lparam) -> lresult {
        if (id == WM_DROPFILES) {
            copied = drag_query_file(drop, 0, buffer, sizeof buffer);
            drag_finish(drop);
        }
        return PASS_ON;
    };
    user::drop_files(window, {"/long/name"});
    // Five bytes hold four characters and the terminator. The result counts what was copied, not
    // the 10 characters of the full name.
    EXPECT_EQ(copied, 4u);
    EXPECT_STREQ(buffer, "/lon");
}

TEST_F(drops, WindowsThatDoNotAcceptFilesGetNothing) {
    // Dropped before any call to drag_accept_files, so this covers the default; the second drop
    // covers acceptance switched on and off again.
    user::drop_files(window, {"/x"});
    drag_accept_files(window, true);
    drag_accept_files(window, false);
    user::drop_files(window, {"/x"});
    EXPECT_EQ(count_of(WM_DROPFILES), 0);
}

}  // namespace
