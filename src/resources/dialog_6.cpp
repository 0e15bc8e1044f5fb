// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 6: the Status window. A top band with the block's texts, date, time,
// mode, orbit and mean anomaly, then four groups side by side: Transponder,
// Relays, Battery and Command, each a captioned box of label and value rows.
#include "platform/messages.h"
#include "resources/status_ids.h"
#include "resources/templates.h"

namespace {
constexpr unsigned long left = WS_VISIBLE | SS_LEFT;
constexpr unsigned long centred = WS_VISIBLE | SS_CENTER;
constexpr unsigned long right = WS_VISIBLE | SS_RIGHT;
constexpr unsigned long band = WS_VISIBLE | BSS_FRAME;
constexpr unsigned long group = WS_VISIBLE | BSS_FRAME | BSS_CAPTION;

// Group rows, 9 units apart below each box's caption.
constexpr int row_y[] = {33, 42, 51, 60, 69, 78};

// A group column: where its labels start, how wide they are, and its value field.
struct column {
    int label_x, label_width, value_x, value_width;
};
// Labels take the width their text needs and values start a few units after
// the longest label of the column. Values: TX Pwr and RX AGC five characters
// ("  5.0"), the relay texts five ("HI TX"), Bat Net six ("-718.4", seven
// only when the consumers draw far more than the BCR gives), counts six
// ("-32768").
constexpr column transponder = {3, 32, 36, 17};
constexpr column relays = {57, 32, 89, 20};
constexpr column battery = {112, 32, 144, 24};
constexpr column command = {173, 38, 211, 23};

control_template row_label(const column& c, int row, const char* text) {
    return {-1, control_kind::static_text, text, c.label_x, row_y[row], c.label_width, 8, left};
}
control_template row_value(const column& c, int row, int id, unsigned long align = left) {
    return {id, control_kind::static_text, "", c.value_x, row_y[row], c.value_width, 8, align};
}
}  // namespace

const dialog_template dialog_6 = {
    .number = STATUS_DIALOG,
    .caption = "Status",
    .font_name = "System",
    .font_size = 10,
    .x = 0,
    .y = 0,
    .width = 236,
    .height = 90,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION,
    .controls =
        {
            // Top band, first line: the block's 29-character text, the date, HH:MM:SS.
            {137, control_kind::shade, "", 1, 1, 234, 22, band},
            {STATUS_TEXT, control_kind::static_text, "", 4, 4, 118, 8, left},
            {STATUS_DATE, control_kind::static_text, "", 124, 4, 60, 8, left},
            // HH:MM:SS reads as one group: the hours end at the first colon,
            // the seconds start at the second, and the minutes' box is just
            // wider than two digits, centred between. A raw byte of 100 or
            // more still shows whole, condensed to its box.
            {STATUS_HOURS, control_kind::static_text, "", 188, 4, 10, 8, right},
            {139, control_kind::static_text, ":", 198, 4, 2, 8, centred},
            {STATUS_MINUTES, control_kind::static_text, "", 200, 4, 8, 8, centred},
            {139, control_kind::static_text, ":", 208, 4, 2, 8, centred},
            {STATUS_SECONDS, control_kind::static_text, "", 210, 4, 10, 8, left},
            // Second line: three 5-character texts, Mode, Orbit and MA.
            {STATUS_TEXT_1, control_kind::static_text, "", 4, 13, 22, 8, left},
            {STATUS_TEXT_2, control_kind::static_text, "", 28, 13, 22, 8, left},
            {STATUS_TEXT_3, control_kind::static_text, "", 52, 13, 22, 8, left},
            {-1, control_kind::static_text, "Mode", 84, 13, 18, 8, left},
            {STATUS_MODE, control_kind::static_text, "", 104, 13, 12, 8, left},
            {-1, control_kind::static_text, "Orbit", 124, 13, 20, 8, left},
            {STATUS_ORBIT, control_kind::static_text, "", 146, 13, 26, 8, left},
            {-1, control_kind::static_text, "MA", 186, 13, 12, 8, left},
            {STATUS_MA, control_kind::static_text, "", 200, 13, 14, 8, right},

            {152, control_kind::shade, "Transponder", 1, 24, 54, 65, group},
            row_label(transponder, 0, "Passband"),
            row_value(transponder, 0, STATUS_PASSBAND),
            row_label(transponder, 1, "Power"),
            row_value(transponder, 1, STATUS_POWER),
            row_label(transponder, 2, "TX Pwr"),
            row_value(transponder, 2, STATUS_TX_PWR, right),
            row_label(transponder, 3, "RX AGC"),
            row_value(transponder, 3, STATUS_RX_AGC, right),
            row_label(transponder, 4, "S Beacon"),
            row_value(transponder, 4, STATUS_S_BEACON),
            row_label(transponder, 5, "S Squelch"),
            row_value(transponder, 5, STATUS_S_SQUELCH),

            {159, control_kind::shade, "Relays", 55, 24, 55, 65, group},
            row_label(relays, 0, "Ant 2M"),
            row_value(relays, 0, STATUS_ANT_2M),
            row_label(relays, 1, "Ant 70cm"),
            row_value(relays, 1, STATUS_ANT_70CM),
            row_label(relays, 2, "SERI"),
            row_value(relays, 2, STATUS_SERI),
            row_label(relays, 3, "RUDAK"),
            row_value(relays, 3, STATUS_RUDAK),
            row_label(relays, 4, "LIU"),
            row_value(relays, 4, STATUS_LIU),

            {107, control_kind::shade, "Battery", 110, 24, 61, 65, group},
            row_label(battery, 0, "VBat"),
            row_value(battery, 0, STATUS_VBAT),
            row_label(battery, 1, "Bat Net"),
            row_value(battery, 1, STATUS_BAT_NET),
            row_label(battery, 2, "Aux Chg"),
            row_value(battery, 2, STATUS_AUX_CHG),
            row_label(battery, 3, "Aux Use"),
            row_value(battery, 3, STATUS_AUX_USE),
            row_label(battery, 4, "Sun Angle"),
            row_value(battery, 4, STATUS_SUN_ANGLE, right),

            {171, control_kind::shade, "Command", 171, 24, 64, 65, group},
            row_label(command, 0, "Number"),
            row_value(command, 0, STATUS_NUMBER),
            row_label(command, 1, "Beacon"),
            row_value(command, 1, STATUS_BEACON),
            row_label(command, 2, "Events"),
            row_value(command, 2, STATUS_EVENTS),
            row_label(command, 3, "Event Block"),
            row_value(command, 3, STATUS_EVENT_BLOCK),
            row_label(command, 4, "Mem Errors"),
            row_value(command, 4, STATUS_MEM_ERRORS),
        },
};
