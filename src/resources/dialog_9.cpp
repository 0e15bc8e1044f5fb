// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 9: the Options window.
#include "platform/messages.h"
#include "resources/options_ids.h"
#include "resources/templates.h"

namespace {

// Describes the Options window as one constant template: its size, its style and a flat list of
// controls, each with an id, a kind, a text, a rectangle and style bits. The constants here
// shorten the repeated style bits and optional arguments. The table contains no behaviour; code
// elsewhere reaches a control through its id from options_ids.h. The order of the list matters as
// much as the positions, because WS_GROUP marks where one set of radio buttons ends and the next
// begins.
constexpr unsigned long VISIBLE = WS_VISIBLE;
// The look shared by the titled boxes. Each such frame is a separate shade control that only
// surrounds its radio buttons or field by position, so moving a group means moving both.
constexpr unsigned long CAPTIONED_FRAME = BSS_FRAME | BSS_CAPTION | WS_VISIBLE;
// Shared by the Speed frame, the Block frame and the lower dividing line, so none of the three can
// be told apart by id. A control that code must find needs an id of its own.
constexpr int NO_ID = -1;
// Passed as the last value of the directory field alone; the other controls leave that member at
// its default.
constexpr bool file_names = true;  // the text is file-system bytes, not Windows-1252

}  // namespace

const dialog_template dialog_9 = {
    .number = OPTIONS_DIALOG,
    .caption = "Options",
    .font_name = "",  // the system font
    .font_size = 0,
    .x = 85,
    .y = 69,
    .width = 179,
    // 24 units more than the settings need: the line showing the marked
    // port's device, and the button that maps it.
    .height = 147,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
    .controls =
        {
            {IDOK, control_kind::picture_button, "", 35, 98, 32, 20,
             BS_DEFPUSHBUTTON | VISIBLE | WS_GROUP | WS_TABSTOP},
            {IDCANCEL, control_kind::picture_button, "", 111, 98, 32, 20, VISIBLE | WS_TABSTOP},
            {OPTIONS_COM1_RADIO, control_kind::auto_radio_button, "COM1", 9, 14, 30, 10,
             VISIBLE | WS_GROUP},
            {OPTIONS_COM2_RADIO, control_kind::auto_radio_button, "COM2", 9, 24, 30, 10, VISIBLE},
            {OPTIONS_COM3_RADIO, control_kind::auto_radio_button, "COM3", 9, 34, 30, 10, VISIBLE},
            {OPTIONS_COM4_RADIO, control_kind::auto_radio_button, "COM4", 9, 44, 30, 10, VISIBLE},
            {OPTIONS_MK_I_RADIO, control_kind::auto_radio_button, "Mk I", 53, 14, 32, 10,
             VISIBLE | WS_GROUP},
            {OPTIONS_MK_II_RADIO, control_kind::auto_radio_button, "Mk II", 53, 24, 32, 10,
             VISIBLE},
            {OPTIONS_1200_RADIO, control_kind::auto_radio_button, "1200", 105, 15, 32, 10,
             VISIBLE | WS_GROUP},
            {OPTIONS_9600_RADIO, control_kind::auto_radio_button, "9600", 105, 25, 32, 10, VISIBLE},
            {OPTIONS_19200_RADIO, control_kind::auto_radio_button, "19200", 105, 35, 32, 10,
             VISIBLE},
            {OPTIONS_38400_RADIO, control_kind::auto_radio_button, "38400", 105, 45, 32, 10,
             VISIBLE},
            // Paths keep their case here: upper-casing one names another
            // directory. A path is the file system's bytes, not Windows-1252.
            {OPTIONS_DIRECTORY_FIELD, control_kind::edit, "", 8, 71, 163, 12,
             ES_AUTOHSCROLL | VISIBLE | WS_GROUP | WS_TABSTOP, button_bitmap::none, file_names},
            {103, control_kind::shade, "COM Port", 6, 3, 39, 54, CAPTIONED_FRAME},
            {109, control_kind::shade, "", 0, 93, 179, 1, BSS_HLINE | VISIBLE},
            {111, control_kind::shade, "Zanvik Directory", 5, 59, 169, 27, CAPTIONED_FRAME},
            {108, control_kind::shade, "Modem Type", 49, 3, 49, 35, CAPTIONED_FRAME},
            {OPTIONS_ARCHIVE_BOX, control_kind::auto_check_box, "Archive", 53, 44, 44, 10,
             VISIBLE | WS_GROUP | WS_TABSTOP},
            {NO_ID, control_kind::shade, "Speed", 102, 3, 36, 54, CAPTIONED_FRAME},
            {OPTIONS_RI_RADIO, control_kind::auto_radio_button, "RI", 145, 15, 19, 10,
             VISIBLE | WS_GROUP},
            {OPTIONS_DSR_RADIO, control_kind::auto_radio_button, "DSR", 145, 25, 26, 10, VISIBLE},
            {OPTIONS_DCD_RADIO, control_kind::auto_radio_button, "DCD", 145, 35, 26, 10, VISIBLE},
            {OPTIONS_CTS_RADIO, control_kind::auto_radio_button, "CTS", 145, 45, 25, 10, VISIBLE},
            {NO_ID, control_kind::shade, "Block", 142, 3, 32, 54, CAPTIONED_FRAME},
            {NO_ID, control_kind::shade, "", 0, 120, 179, 1, BSS_HLINE | VISIBLE},
            {OPTIONS_PORT_DEVICE_TEXT, control_kind::static_text, "", 6, 124, 128, 9,
             SS_LEFT | VISIBLE},
            {OPTIONS_PORT_PROBLEM_TEXT, control_kind::static_text, "", 6, 134, 128, 9,
             SS_LEFT | VISIBLE},
            {OPTIONS_PORTS_BUTTON, control_kind::push_button, "Ports...", 138, 126, 36, 14,
             VISIBLE | WS_TABSTOP},
        },
};
