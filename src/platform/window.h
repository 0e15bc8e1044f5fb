// SPDX-License-Identifier: GPL-3.0-or-later
// Windows, window classes and controls.
//
// A window is a record in one table, named by a small non-zero handle. Top-level
// windows (the main window, dialogs, the graph window) have a screen rectangle
// in pixels for their outer frame; controls are child windows whose rectangle is
// relative to their dialog's client area. Every change a front end must mirror is
// reported to the host (host.h) as it happens.
//
// Destroying a window destroys first the windows it owns and its controls, then
// sends it WM_DESTROY; its record is freed only once no procedure of it is still
// running, so a procedure may destroy its own window safely. Handles are not
// reused while the run lasts (until the 16-bit space wraps).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "types.h"

enum class control_kind {
    none,  // not a control: a top-level window
    push_button,
    picture_button,     // a button with a drawn face: its bitmap, or OK, Cancel, Help for ids 1, 2,
                        // 998
    auto_check_box,     // a click toggles the mark
    check_box,          // a click leaves the mark alone; the application sets it
    auto_radio_button,  // a click marks it and clears the others of its group
    static_text,
    shade,  // frames, captioned frames, lines
    edit,
    list_box,
};

// True for the kinds a click presses: push and picture buttons, check boxes
// and radio buttons.
inline bool is_button(control_kind kind) {
    switch (kind) {
        case control_kind::push_button:
        case control_kind::picture_button:
        case control_kind::auto_check_box:
        case control_kind::check_box:
        case control_kind::auto_radio_button:
            return true;
        default:
            return false;
    }
}

// The picture a picture button's template names for its face. IDOK, IDCANCEL
// and IDHELP_BWCC without one show the control library's own OK, Cancel and
// Help faces.
enum class button_bitmap {
    none,
    step_forward,  // a right-pointing triangle
    step_back,     // a left-pointing triangle
    pause,         // two vertical bars
};

// Control style bits (low word; kind-specific). WS_GROUP starts a group, and a
// control without WS_VISIBLE is hidden.
constexpr unsigned long SS_LEFT = 0x0;
constexpr unsigned long SS_CENTER = 0x1;
constexpr unsigned long SS_RIGHT = 0x2;
// A static showing a path: a text too long for it loses its middle, not its end.
constexpr unsigned long SS_PATHELLIPSIS = 0x8000;
constexpr unsigned long BS_DEFPUSHBUTTON = 0x1;
constexpr unsigned long BSS_FRAME = 0x1;       // 0 or 1: a plain frame
constexpr unsigned long BSS_HLINE = 0x2;       // horizontal line
constexpr unsigned long BSS_VLINE = 0x3;       // vertical line
constexpr unsigned long BSS_CAPTION = 0x8000;  // with BSS_FRAME: the text is the frame's caption
constexpr unsigned long ES_UPPERCASE = 0x0008;
constexpr unsigned long ES_AUTOHSCROLL = 0x0080;
constexpr unsigned long LBS_NOTIFY = 0x0001;
constexpr unsigned long LBS_SORT = 0x0002;

struct menu_item {
    int id = 0;  // 0 for a separator or a popup
    std::string text;
    bool separator = false;
    bool checked = false;
    std::vector<menu_item> popup;  // non-empty for a popup
    bool grayed = false;           // shown, but cannot be chosen
};

struct window_class {
    std::string name;
    unsigned style = 0;  // CS_*
    window_proc proc = nullptr;
    int menu = 0;  // menu resource number, 0 for none
};

// The record of a window as the front ends read it. The platform owns it; a host
// reads it through find_window and never keeps a copy.
struct window_record {
    // First, so that a control's text and its length share a cache line with
    // the start of its record: the decoders compare about a hundred of them
    // for every housekeeping block.
    std::string text;  // caption or control text (bytes in Windows-1252)
    hwnd handle = 0;
    std::string class_name;
    window_proc proc = nullptr;
    hwnd owner = 0;  // top-level windows: the owner; controls: the dialog
    rect bounds;     // top-level: outer frame on screen; control: in the parent's client area
    // Controls whose text and entries are file names: bytes as the file
    // system keeps them (the locale's encoding, UTF-8 mostly), not Windows-1252.
    bool file_name_text = false;
    unsigned long style = 0;
    bool visible = false;
    bool enabled = true;
    bool minimized = false;
    bool is_dialog = false;
    // Shown on screen in place of its owner, which the host leaves undrawn: the
    // control panel for the main window under it. Its owner's minimised state
    // is its own, and windows its owner owns hide with it.
    bool stands_for_owner = false;
    bool accepts_files = false;
    bool invalid = false;   // needs painting
    int dialog_number = 0;  // template it was built from
    std::string font_name;  // dialogs: the template's font ("" for the system font)
    int font_size = 0;
    // Controls.
    int id = 0;
    control_kind kind = control_kind::none;
    button_bitmap bitmap = button_bitmap::none;  // picture buttons
    int check = 0;
    std::vector<std::string> items;  // list box entries
    int selection = -1;              // list box selection
    std::vector<hwnd> children;      // controls, in template order
    std::vector<menu_item> menu;     // the window's menu bar
    // Controls: what the host shows when the pointer rests on one (bytes in
    // Windows-1252); "" for none.
    std::string tooltip;
};

// Registers a class; false when a class of that name exists already.
bool register_class(const window_class& cls);

// Creates a top-level window of a registered class. x, y, width and height may
// be CW_USEDEFAULT. The procedure gets WM_CREATE before this returns. Returns 0
// when the class is unknown.
hwnd create_window(const std::string& class_name, const std::string& caption, unsigned long style,
                   int x, int y, int width, int height, hwnd owner);

bool destroy_window(hwnd window);
bool is_window(hwnd window);
const window_record* find_window(hwnd window);  // nullptr when it does not exist
std::vector<hwnd> top_level_windows();          // in creation order

bool get_window_rect(hwnd window, rect& out);  // top-level: screen; control: in the parent's client
bool get_client_rect(hwnd window, rect& out);  // (0, 0, width, height) of the client area
// Moves and sizes the outer frame; sends WM_MOVE and WM_SIZE when they change.
bool move_window(hwnd window, int x, int y, int width, int height, bool repaint);
bool show_window(hwnd window, int command);  // SW_*; returns whether it was visible before
bool is_window_visible(hwnd window);
bool is_iconic(hwnd window);                   // minimised
bool enable_window(hwnd window, bool enable);  // returns whether it was disabled before
bool is_window_enabled(hwnd window);
// Sets the text when it differs (and only then tells the host).
bool set_window_text(hwnd window, std::string_view text);
std::string get_window_text(hwnd window);
// A control's tooltip (window_record::tooltip); told to the host as a text change.
bool set_control_tooltip(hwnd control, std::string_view text);
std::string get_control_tooltip(hwnd control);
hwnd get_owner(hwnd window);
// Marks a window as the one shown in place of its owner (window_record::stands_for_owner).
bool set_stands_for_owner(hwnd window, bool stands);
hwnd set_focus(hwnd window);  // returns the previous focus
hwnd get_focus();

// Controls of a dialog.
hwnd get_dlg_item(hwnd dialog, int id);  // the first control with that id
int get_dlg_ctrl_id(hwnd control);
bool set_dlg_item_text(hwnd dialog, int id, std::string_view text);
std::string get_dlg_item_text(hwnd dialog, int id);
// The buffer form: copies at most size - 1 bytes and terminates; returns the length copied.
int get_dlg_item_text(hwnd dialog, int id, char* buffer, int size);
lresult send_dlg_item_message(hwnd dialog, int id, unsigned message, wparam wp, lparam lp);

// Menus.
bool check_menu_item(hwnd window, int id, unsigned flags);  // MF_CHECKED or MF_UNCHECKED
bool menu_item_checked(hwnd window, int id);
bool enable_menu_item(hwnd window, int id, unsigned flags);  // MF_ENABLED or MF_GRAYED
bool menu_item_enabled(hwnd window, int id);

// Painting.
bool invalidate(hwnd window, bool erase);  // marks it for a WM_PAINT
bool update_window(hwnd window);           // paints it now if it is marked

// The screen, in pixels (GetSystemMetrics SM_CXSCREEN, SM_CYSCREEN).
int get_system_metrics(int index);

// Drag and drop of files.
void drag_accept_files(hwnd window, bool accept);
// Index 0xFFFF gives the number of files; a null buffer gives the length of
// name `index`; otherwise copies at most size - 1 bytes and returns the length.
unsigned drag_query_file(wparam drop, unsigned index, char* buffer, unsigned size);
void drag_finish(wparam drop);
// Posts WM_DROPFILES to the window as a drop of these files would, without
// the user: a program's command line hands its file over this way.
void post_file_drop(hwnd window, const std::vector<std::string>& paths);

// The default window procedure: WM_CLOSE destroys, WM_SYSCOMMAND SC_CLOSE sends
// WM_CLOSE, SC_MOVE moves the window to the point in lparam, SC_MINIMIZE and
// SC_RESTORE change the minimised state, WM_PAINT validates.
lresult default_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);

// Starts a fresh model: forgets every window (without calling its procedure,
// which belongs to the previous run; the host still hears `destroyed`),
// classes, timers, queued messages, the quit request, drops and descriptor
// watches. The template source stays, and handles keep counting, so a handle
// kept from before never names a new window. For tests and tools.
void reset_windows();
