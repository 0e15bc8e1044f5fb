// SPDX-License-Identifier: GPL-3.0-or-later
// Menu 3: the Trend window's menu bar.
#include "resources/menu_items.h"
#include "resources/templates.h"
#include "resources/trend_menu_ids.h"

// Builds the Trend window's menu bar from three popups: output and exit, the time span shown, and
// the channel plotted. Screen order comes from this list and not from the ids: "F&rom/To..."
// stands before "&Back" although its id, 319, is higher than 316. The access letters are distinct
// within each popup, which a new entry should preserve; under Span, "Last &pass" uses P and
// "F&rom/To..." uses R. No entry starts checked.
const menu_template menu_3 = {
    TREND_MENU,
    {
        menu_popup("&File",
                   {
                       menu_command(CMD_TREND_SAVE_AS, "Save &as..."),
                       menu_command(CMD_TREND_PRINT, "&Print..."),
                       menu_separator(),
                       menu_command(CMD_TREND_EXIT, "E&xit"),
                   }),
        menu_popup("&Span",
                   {
                       menu_command(CMD_TREND_LAST_PASS, "Last &pass"),
                       menu_command(CMD_TREND_DAY, "&Day"),
                       menu_command(CMD_TREND_WEEK, "&Week"),
                       menu_command(CMD_TREND_MONTH, "&Month"),
                       menu_command(CMD_TREND_ALL, "&All"),
                       menu_command(CMD_TREND_FROM_TO, "F&rom/To..."),
                       menu_separator(),
                       menu_command(CMD_TREND_BACK, "&Back"),
                       menu_command(CMD_TREND_FORWARD, "&Forward"),
                       menu_command(CMD_TREND_ZOOM_OUT, "Zoom &out"),
                   }),
        menu_popup("&Channel",
                   {
                       menu_command(CMD_TREND_CHOOSE, "&Choose..."),
                       menu_separator(),
                       menu_command(CMD_TREND_NEXT, "&Next"),
                       menu_command(CMD_TREND_PREVIOUS, "&Previous"),
                   }),
    },
};
