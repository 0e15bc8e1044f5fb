// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 14: the file selection dialog.
#include "platform/messages.h"
#include "resources/file_selection_ids.h"
#include "resources/templates.h"

namespace {
constexpr unsigned long shown = WS_VISIBLE;
// Also used by the file name edit, which needs the same visibility and tab stop.
constexpr unsigned long button = WS_VISIBLE | WS_TABSTOP;
// It comes after the picture in an entry, so controls without a picture spell out
// button_bitmap::none to reach it.
constexpr bool file_names = true;  // the text is file-system bytes, not Windows-1252
// LBS_SORT orders the entries by their text, so an entry's index need not match the order in which
// it was added; LBS_NOTIFY has the list report selections and double clicks to the dialog.
constexpr unsigned long list = WS_VISIBLE | WS_TABSTOP | LBS_SORT | LBS_NOTIFY | WS_VSCROLL;
}  // namespace

// IDOK alone has BS_DEFPUSHBUTTON, which makes it the button that Enter presses. Labels and frames
// share the id -1 and so can't be told apart by id; a text that must change at run time needs an
// id of its own, as the directory field has. Each list lies inside its captioned frame: the file
// list spans 8 to 79 across, its frame 4 to 82, so the two must be moved together.
const dialog_template dialog_14 = {
    .number = FILE_SELECTION_DIALOG,
    .caption = "Select File",
    .font_name = "MS Sans Serif",
    .font_size = 8,
    .x = 25,
    .y = 37,
    .width = 226,
    .height = 148,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION,
    .controls =
        {
            {IDOK, control_kind::picture_button, "", 184, 21, 37, 25, button | BS_DEFPUSHBUTTON},
            {IDCANCEL, control_kind::picture_button, "", 184, 62, 37, 25, button},
            {IDHELP_BWCC, control_kind::picture_button, "", 184, 103, 37, 25, button},
            {-1, control_kind::static_text, "Filename:", 7, 14, 32, 8, shown | SS_LEFT},
            {-1, control_kind::shade, "", 174, 1, 1, 148, shown | BSS_VLINE},
            {-1, control_kind::shade, "Files", 4, 44, 78, 99, shown | BSS_FRAME | BSS_CAPTION},
            {-1, control_kind::shade, "Directories", 88, 44, 78, 99,
             shown | BSS_FRAME | BSS_CAPTION},
            {-1, control_kind::shade, "", 4, 7, 162, 34, shown | BSS_FRAME},
            {-1, control_kind::static_text, "Directory", 7, 28, 30, 8, shown | SS_LEFT},
            // Scrolls sideways: paths here have no length limit.
            // File names are the file system's bytes (UTF-8 mostly), not
            // Windows-1252; a long directory keeps its end on show.
            {SELECT_FILE_NAME_FIELD, control_kind::edit, "", 42, 12, 120, 12,
             button | WS_BORDER | ES_AUTOHSCROLL, button_bitmap::none, file_names},
            {SELECT_FILE_DIRECTORY_FIELD, control_kind::static_text, "", 44, 28, 117, 8,
             shown | SS_LEFT | SS_PATHELLIPSIS, button_bitmap::none, file_names},
            {SELECT_FILE_FILE_LIST, control_kind::list_box, "", 8, 58, 71, 83, list,
             button_bitmap::none, file_names},
            {SELECT_FILE_DIRECTORY_LIST, control_kind::list_box, "", 92, 58, 70, 82, list,
             button_bitmap::none, file_names},
        },
};
