// SPDX-License-Identifier: GPL-3.0-or-later
// Window records: handles, creation, geometry, destruction and the default
// window procedure.
#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "window_test_support.h"

using namespace window_tests;

namespace {

// Exercises the window model from creation to destruction: handles, frame and client geometry,
// text, ownership, system commands and dialog items. The tests act through the window functions
// and observe three places: the window's own state, the messages its procedure logged, and the
// changes the host was told of. Logs are cleared after setup where a count matters, since making a
// window already fills them. Most fixtures add nothing to window_test; the destruction one
// prepares a family of owned windows. The last two tests use a headless host on its own.
class windows : public window_test {};

TEST_F(windows, HandlesAreNonZeroAndNotReusedAfterDestroy) {
    const hwnd first = make_window();
    const hwnd second = make_window();
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    EXPECT_NE(first, second);
    destroy_window(first);
    const hwnd third = make_window();
    // A stale handle must not come to name a newer window, so the number freed by `first` is not
    // given to the next window made.
    EXPECT_NE(third, first);
    EXPECT_FALSE(is_window(first));
    // The remaining windows are listed in the order they were created.
    EXPECT_EQ(top_level_windows(), (std::vector<hwnd>{second, third}));
}

TEST_F(windows, ClassesRegisterOnceAndUnknownClassesMakeNoWindow) {
    // The name "test" is already taken when the test starts, so a second registration is refused.
    EXPECT_FALSE(register_class({"test", 0, logging_window_proc, 0}));
    EXPECT_EQ(create_window("no such class", "", 0, 0, 0, 10, 10, 0), 0);
}

TEST_F(windows, CreationSendsCreateAndShowsOnlyVisibleWindows) {
    const hwnd visible = make_window();
    // This style lacks WS_VISIBLE. The window still gets WM_CREATE but is not shown.
    const hwnd hidden = make_window(WS_OVERLAPPEDWINDOW);
    ASSERT_EQ(count_of(WM_CREATE), 2);
    EXPECT_EQ(messages_of(WM_CREATE)[0].window, visible);
    EXPECT_TRUE(is_window_visible(visible));
    EXPECT_FALSE(is_window_visible(hidden));
    EXPECT_TRUE(host.changed(visible, window_change::created));
    EXPECT_TRUE(host.changed(visible, window_change::shown));
}

TEST_F(windows, CreateReturningMinusOneMakesNoWindow) {
    procs.hook = [](hwnd, unsigned id, wparam, lparam) -> lresult {
        // A result of -1 from WM_CREATE cancels the creation: the caller gets handle 0 and no
        // window stays behind in the top-level list.
        return id == WM_CREATE ? -1 : PASS_ON;
    };
    EXPECT_EQ(make_window(), 0);
    EXPECT_TRUE(top_level_windows().empty());
}

TEST_F(windows, ClientAreaIsTheFrameLessTheHostsInsets) {
    struct row {
        const char* name;
        const char* cls;
        unsigned long style;
        rect client;
    };
    // All rows use a 300 by 200 frame. The border takes 1 on each side, and the caption and the
    // menu 19 each: 300 - 2 = 298 wide and 200 - 2 - 19 = 179 high, or 160 with a menu. A popup
    // without a border keeps the full frame.
    const row rows[] = {
        {"caption and border", "test", WS_OVERLAPPEDWINDOW, {0, 0, 298, 179}},
        {"caption, border, menu", "with menu", WS_OVERLAPPEDWINDOW, {0, 0, 298, 160}},
        {"bare popup", "test", WS_POPUP, {0, 0, 300, 200}},
        {"border only", "test", WS_POPUP | WS_BORDER, {0, 0, 298, 198}},
    };
    for (const auto& r : rows) {
        const hwnd window = create_window(r.cls, "", r.style, 10, 20, 300, 200, 0);
        rect client, frame;
        ASSERT_TRUE(get_client_rect(window, client)) << r.name;
        ASSERT_TRUE(get_window_rect(window, frame)) << r.name;
        EXPECT_EQ(client, r.client) << r.name;
        // The frame is stored as edges, not as a size: 10 + 300 = 310 and 20 + 200 = 220. The
        // client rectangle, by contrast, starts at 0, 0.
        EXPECT_EQ(frame, (rect{10, 20, 310, 220})) << r.name;
    }
}

TEST_F(windows, MoveSendsMoveAndSizeOnlyForWhatChanged) {
    struct row {
        const char* name;
        int x, y, width, height;
        int moves, sizes;
    };
    // Read against the place make_window uses, 100, 50 with size 300 by 200, which is why the
    // first row changes nothing.
    const row rows[] = {
        {"nothing", 100, 50, 300, 200, 0, 0},
        {"position", 120, 70, 300, 200, 1, 0},
        {"size", 100, 50, 320, 210, 0, 1},
        {"both", 0, 0, 10, 10, 1, 1},
    };
    for (const auto& r : rows) {
        procs.log.clear();
        const hwnd window = make_window();
        // Drops the messages of the creation, so that the counts below belong to move_window
        // alone.
        procs.log.clear();
        host.changes.clear();
        ASSERT_TRUE(move_window(window, r.x, r.y, r.width, r.height, false));
        EXPECT_EQ(count_of(WM_MOVE), r.moves) << r.name;
        EXPECT_EQ(count_of(WM_SIZE), r.sizes) << r.name;
        // The host has one kind of change for both: `moved` is expected after a new position, a
        // new size or the two together, and not when nothing differs.
        EXPECT_EQ(host.changed(window, window_change::moved), r.moves + r.sizes > 0) << r.name;
        destroy_window(window);
    }
}

TEST_F(windows, MoveReportsTheClientOriginAndClientSize) {
    const hwnd window = make_window();  // caption 19 + border 1 on top, border 1 at the sides
    procs.log.clear();
    move_window(window, 200, 100, 400, 300, true);
    ASSERT_EQ(count_of(WM_MOVE), 1);
    // WM_MOVE carries the client origin, not the frame's corner: 200 + 1 = 201 across and 100 + 1
    // + 19 = 120 down.
    EXPECT_EQ(messages_of(WM_MOVE)[0].lp, make_lparam(201, 120));
    ASSERT_EQ(count_of(WM_SIZE), 1);
    EXPECT_EQ(messages_of(WM_SIZE)[0].wp, SIZE_RESTORED);
    // The client size left by the new frame: 400 - 2 = 398 wide and 300 - 2 - 19 = 279 high.
    EXPECT_EQ(messages_of(WM_SIZE)[0].lp, make_lparam(398, 279));
}

TEST_F(windows, StateChangesNotifyTheHost) {
    const hwnd window = make_window();
    host.changes.clear();
    set_window_text(window, "New caption");
    enable_window(window, false);
    show_window(window, SW_HIDE);
    set_focus(window);
    EXPECT_EQ(get_window_text(window), "New caption");
    EXPECT_TRUE(host.changed(window, window_change::text));
    EXPECT_TRUE(host.changed(window, window_change::enabled));
    EXPECT_TRUE(host.changed(window, window_change::shown));
    EXPECT_TRUE(host.changed(window, window_change::focus));
    EXPECT_EQ(get_focus(), window);
}

// A text is told to the host only when it changes: of the same length from
// its first difference, longer, shorter, empty, and from a view into a larger
// buffer.
TEST_F(windows, TextChangesAloneNotifyTheHost) {
    const hwnd window = make_window();
    const char buffer[] = "14.3 and the rest";
    struct step {
        std::string_view text;
        bool changes;
    };
    // The order matters, because each step is compared with the text the one before it left. The
    // view takes four characters from the middle of a longer literal, so it has no terminator of
    // its own and must be read by its length.
    const step steps[] = {
        {"14.3", true},  {std::string_view(buffer, 4), false},
        {"14.5", true},  {"04.5", true},
        {"04.5", false}, {"104.5", true},
        {"9.0", true},   {"", true},
        {"", false},     {"a caption longer than fifteen", true},
        {"9.0", true},
    };
    for (const step& s : steps) {
        host.changes.clear();
        // Setting an equal text still succeeds; the return value does not tell whether anything
        // changed.
        EXPECT_TRUE(set_window_text(window, s.text));
        EXPECT_EQ(get_window_text(window), s.text);
        EXPECT_EQ(host.changed(window, window_change::text), s.changes) << "\"" << s.text << "\"";
    }
}

// Texts of the same length are compared and copied a word at a time: for
// every length up to past two words, a change at any one place is seen and
// copied whole, and the same text again is no change.
TEST_F(windows, SameLengthTextsChangedAtAnyPlaceAreSeenAndCopiedWhole) {
    const hwnd window = make_window();
    // Length 0 runs no inner step, as there is no character to change. Length 20 is two 8-byte
    // words and a tail of 4, so whole words and leftovers are both reached.
    for (std::size_t length = 0; length <= 20; ++length) {
        const std::string base(length, 'a');
        for (std::size_t at = 0; at < length; ++at) {
            // Restores the base text first, so that the two texts differ at the one place under
            // test and not also at the previous one.
            set_window_text(window, base);
            std::string changed = base;
            changed[at] = 'b';
            host.changes.clear();
            set_window_text(window, changed);
            EXPECT_EQ(get_window_text(window), changed) << length << " at " << at;
            EXPECT_TRUE(host.changed(window, window_change::text)) << length << " at " << at;
            host.changes.clear();
            // The repeat catches a comparison that sees a difference where there is none, which
            // the check above could not reveal.
            set_window_text(window, changed);
            EXPECT_FALSE(host.changed(window, window_change::text)) << length << " at " << at;
        }
    }
}

// A host that mirrors nothing is not told of changes; the model's state is
// the same either way.
TEST_F(windows, AHostThatMirrorsNothingHearsOfNoChange) {
    // Still records whatever it is told, so an empty list at the end shows that the notices were
    // withheld and not just ignored.
    class blind_host : public spy_host {
    public:
        blind_host() { mirrors_windows_ = false; }
    } blind;
    set_host(&blind);
    const hwnd window = make_window();
    set_window_text(window, "caption");
    show_window(window, SW_HIDE);
    destroy_window(window);
    // The fixture's host is put back before `blind` goes out of scope, so that the model is not
    // left pointing at a destroyed local.
    set_host(&host);
    EXPECT_TRUE(blind.changes.empty());
    EXPECT_FALSE(is_window(window));
}

TEST_F(windows, ShowAndEnableReportThePreviousState) {
    const hwnd window = make_window(WS_OVERLAPPEDWINDOW);
    // show_window returns whether the window was visible before the call, so showing a hidden one
    // gives false.
    EXPECT_FALSE(show_window(window, SW_SHOW));
    EXPECT_TRUE(show_window(window, SW_HIDE));
    // enable_window returns whether the window was disabled before, the opposite sense to
    // show_window: disabling an enabled window gives false, and enabling it again gives true.
    EXPECT_FALSE(enable_window(window, false));
    EXPECT_TRUE(enable_window(window, true));
    EXPECT_TRUE(is_window_enabled(window));
}

// A family: main owns panel and graph-like window "other" is unowned; panel owns display.
class destruction : public window_test {
protected:
    hwnd main_window = make_window();
    // Members are initialised in declaration order, so each owner has to stay above the windows it
    // owns: main_window before panel, panel before display.
    hwnd panel = make_dialog(CONTROLS_DIALOG, main_window);
    hwnd display = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, panel);
    hwnd unowned = make_window();
};

TEST_F(destruction, DestroysOwnedWindowsRecursivelyButNotUnownedOnes) {
    // Fetched beforehand, because the lookup through the panel yields nothing once the panel is
    // gone.
    const hwnd control = get_dlg_item(panel, IDOK);
    ASSERT_NE(control, 0);
    EXPECT_TRUE(destroy_window(main_window));
    EXPECT_FALSE(is_window(main_window));
    EXPECT_FALSE(is_window(panel));
    EXPECT_FALSE(is_window(display));
    EXPECT_FALSE(is_window(control));
    EXPECT_TRUE(is_window(unowned));
    EXPECT_EQ(top_level_windows(), std::vector<hwnd>{unowned});
}

TEST_F(destruction, SendsDestroyToEachOwnedWindowFirst) {
    procs.log.clear();
    destroy_window(main_window);
    std::vector<hwnd> destroyed;
    for (const auto& m : messages_of(WM_DESTROY)) {
        destroyed.push_back(m.window);
    }
    // The chain is taken from its far end: the display goes before the panel that owns it, and the
    // panel before the main window. An owner's procedure therefore runs WM_DESTROY after its owned
    // windows have had theirs.
    EXPECT_EQ(destroyed, (std::vector<hwnd>{display, panel, main_window}));
}

TEST_F(destruction, TheHostHearsBeforeTheRecordGoes) {
    destroy_window(panel);
    EXPECT_TRUE(host.changed(panel, window_change::destroyed));
    EXPECT_TRUE(host.changed(display, window_change::destroyed));
    // all_of is true for an empty range, so without this check the next one would pass even if the
    // host had never been told.
    ASSERT_FALSE(host.record_seen_when_destroyed.empty());
    EXPECT_TRUE(std::all_of(host.record_seen_when_destroyed.begin(),
                            host.record_seen_when_destroyed.end(), [](bool seen) { return seen; }));
}

TEST_F(destruction, IsSafeFromInsideTheWindowsOwnProcedure) {
    procs.hook = [](hwnd window, unsigned id, wparam, lparam) -> lresult {
        if (id == WM_COMMAND) {
            // Takes the panel away while its WM_COMMAND is still being handled, so the code that
            // sent the click must cope with a dead window when the procedure returns.
            destroy_window(window);
            // The procedure runs on after its window is gone: everything on a
            // dead handle is quietly nothing.
            EXPECT_FALSE(set_window_text(window, "late"));
            EXPECT_FALSE(set_dlg_item_text(window, LABEL, "late"));
            EXPECT_EQ(send_dlg_item_message(window, AUTO_CHECK, BM_GETCHECK, 0, 0), 0);
            return 1;
        }
        return PASS_ON;
    };
    user::click(panel, IDOK);
    EXPECT_FALSE(is_window(panel));
    EXPECT_FALSE(is_window(display));
    EXPECT_TRUE(is_window(main_window));
}

TEST_F(destruction, DestroyingTwiceFromWithinDestroyIsHarmless) {
    procs.hook = [](hwnd window, unsigned id, wparam, lparam) -> lresult {
        if (id == WM_DESTROY) {
            // The window is already being destroyed here; a nested call that started over would
            // send WM_DESTROY again without end.
            destroy_window(window);
        }
        return PASS_ON;
    };
    EXPECT_TRUE(destroy_window(panel));
    EXPECT_EQ(count_of(WM_DESTROY), 2);  // the display and the panel, once each
    // A handle that no longer names a window gives false.
    EXPECT_FALSE(destroy_window(panel));
}

TEST_F(destruction, KillsTheWindowsTimersAndDropsItsQueuedMessages) {
    set_timer(display, 1, 100);
    post_message(display, WM_USER, 0, 0);
    // The timer and the message belong to the display, not to the panel named here, so the cleanup
    // has to reach owned windows too.
    destroy_window(panel);
    EXPECT_FALSE(timer_running(display, 1));
    EXPECT_EQ(queued_message_count(), 0);
}

TEST_F(destruction, FocusInsideTheDestroyedWindowIsCleared) {
    // The focus is on a control in the panel, not on the panel itself, so comparing the focus with
    // the destroyed handle alone would miss it.
    set_focus(get_dlg_item(panel, IDOK));
    destroy_window(panel);
    EXPECT_EQ(get_focus(), 0);
}

class system_commands : public window_test {};

TEST_F(system_commands, MoveKeepsTheSize) {
    const hwnd window = make_window();
    user::move(window, 300, 400);
    rect frame;
    get_window_rect(window, frame);
    // The corner moves to 300, 400 and the size stays 300 by 200, which puts the far edges at 600
    // and 600.
    EXPECT_EQ(frame, (rect{300, 400, 600, 600}));
}

TEST_F(system_commands, MinimizeHidesOwnedWindowsAndRestoreShowsOnlyThose) {
    const hwnd main_window = make_window();
    const hwnd panel = make_dialog(CONTROLS_DIALOG, main_window);
    const hwnd display = make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, panel);
    // Owned but never visible. Restoring must bring back the windows that minimizing hid, and this
    // one shows whether that set is remembered.
    const hwnd hidden = make_window(WS_OVERLAPPEDWINDOW, main_window);
    const hwnd unowned = make_window();
    user::minimize(main_window);
    EXPECT_TRUE(find_window(main_window)->minimized);
    EXPECT_FALSE(is_window_visible(panel));
    // The display is owned by the panel, not by the main window directly, so hiding follows
    // ownership further than one level.
    EXPECT_FALSE(is_window_visible(display));
    EXPECT_TRUE(is_window_visible(unowned));
    // back() on an empty vector is undefined behaviour, so the test stops here if no WM_SIZE was
    // logged.
    ASSERT_FALSE(messages_of(WM_SIZE).empty());
    EXPECT_EQ(messages_of(WM_SIZE).back().wp, SIZE_MINIMIZED);

    user::restore(main_window);
    EXPECT_FALSE(find_window(main_window)->minimized);
    EXPECT_TRUE(is_window_visible(panel));
    EXPECT_TRUE(is_window_visible(display));
    EXPECT_FALSE(is_window_visible(hidden));
    EXPECT_EQ(messages_of(WM_SIZE).back().wp, SIZE_RESTORED);
}

TEST_F(system_commands, CloseSendsCloseWhichDestroys) {
    const hwnd window = make_window();
    user::close(window);
    // Closing is a request to the procedure. With no hook to answer it, the default handling of
    // WM_CLOSE destroys the window.
    EXPECT_EQ(count_of(WM_CLOSE), 1);
    EXPECT_FALSE(is_window(window));
}

TEST_F(system_commands, ActionsOnADisabledWindowAreIgnored) {
    const hwnd window = make_window();
    enable_window(window, false);
    user::close(window);
    user::move(window, 0, 0);
    EXPECT_TRUE(is_window(window));
    // The refusal comes before anything is sent: the procedure does not even see the WM_SYSCOMMAND
    // that a user's close or move would bring.
    EXPECT_EQ(count_of(WM_SYSCOMMAND), 0);
}

class dialog_items : public window_test {};

TEST_F(dialog_items, ClosedWindowsAndMissingControlsAreQuietlyNothing) {
    const hwnd dialog = make_dialog();
    // Handle 0 stands for a closed window, and id 999 for a control the dialog lacks. Both give
    // false, 0 or an empty text, so a result of 0 from BM_GETCHECK can mean an unmarked button or
    // no button at all.
    EXPECT_FALSE(set_dlg_item_text(0, LABEL, "x"));
    EXPECT_FALSE(set_dlg_item_text(dialog, 999, "x"));
    EXPECT_EQ(send_dlg_item_message(0, AUTO_CHECK, BM_SETCHECK, 1, 0), 0);
    EXPECT_EQ(send_dlg_item_message(dialog, 999, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(get_dlg_item(0, LABEL), 0);
    EXPECT_EQ(get_dlg_item_text(dialog, 999), "");
}

TEST_F(dialog_items, TextsAreSetReadAndCutToTheBuffer) {
    const hwnd dialog = make_dialog();
    host.changes.clear();
    EXPECT_TRUE(set_dlg_item_text(dialog, LABEL, "12.5"));
    EXPECT_TRUE(host.changed(get_dlg_item(dialog, LABEL), window_change::text));
    EXPECT_EQ(get_dlg_item_text(dialog, LABEL), "12.5");
    // Filled with 'x' so that a missing terminator would show. Four bytes hold three characters
    // and the terminator, so "12.5" is cut to "12." and the result is 3.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(get_dlg_item_text(dialog, LABEL, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "12.");
    EXPECT_EQ(get_dlg_ctrl_id(get_dlg_item(dialog, LABEL)), LABEL);
}

TEST_F(dialog_items, SetTextThroughTheMessageToo) {
    const hwnd dialog = make_dialog();
    // WM_SETTEXT sent to the control has the same effect as set_dlg_item_text.
    send_dlg_item_message(dialog, LABEL, WM_SETTEXT, 0, text_param("by message"));
    EXPECT_EQ(get_dlg_item_text(dialog, LABEL), "by message");
}

TEST(window_metrics, ScreenSizeComesFromTheHost) {
    // No set_host call follows, so constructing the host is enough to make it the one the metrics
    // are read from.
    headless_host host;
    host.set_screen_size(800, 600);
    EXPECT_EQ(get_system_metrics(SM_CXSCREEN), 800);
    EXPECT_EQ(get_system_metrics(SM_CYSCREEN), 600);
}

TEST(host_defaults, FontsAndFramesHaveSensibleMeasures) {
    headless_host host;
    struct row {
        const char* font;
        int x, y;
    };
    // Font names match ignoring case: both spellings of MS Sans Serif give 6 by 13.
    for (const row& r : {row{"", 8, 16}, row{"System", 8, 16}, row{"MS Sans Serif", 6, 13},
                         row{"ms sans serif", 6, 13}, row{"Courier", 8, 13}}) {
        const base_units units = host.dialog_base_units(r.font, 8);
        EXPECT_EQ(units.x, r.x) << r.font;
        EXPECT_EQ(units.y, r.y) << r.font;
    }
    const frame_insets captioned = host.insets_for(WS_POPUP | WS_CAPTION, true);
    // Border, caption and menu bar, in that order; the second argument adds the last 19.
    EXPECT_EQ(captioned.top, 1 + 19 + 19);
    EXPECT_EQ(captioned.left, 1);
}

}  // namespace
