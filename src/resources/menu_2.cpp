// SPDX-License-Identifier: GPL-3.0-or-later
// Menu 2: the graph window's menu bar. "Auto &Scale" starts checked, as
// automatic scaling is on when the program starts.
#include "resources/graph_menu_ids.h"
#include "resources/menu_items.h"
#include "resources/templates.h"

// Builds the graph window's menu bar as nested items: two popups, each holding commands and
// separators in the order they appear. A command carries its id from graph_menu_ids.h, so an entry
// can move or be reworded without changing what is sent. An ampersand marks the letter that picks
// an entry from the keyboard, and those letters are distinct within each popup. Only "Auto &Scale"
// passes the third argument.
const menu_template menu_2 = {
    GRAPH_MENU,
    {
        menu_popup("&File",
                   {
                       menu_command(CMD_NEW, "&New"),
                       menu_command(CMD_OPEN, "&Open..."),
                       menu_command(CMD_SAVE, "&Save"),
                       menu_command(CMD_SAVE_AS, "Save &as..."),
                       menu_separator(),
                       menu_command(CMD_PRINT, "&Print..."),
                       menu_command(CMD_PAGE_SETUP, "Page se&tup..."),
                       menu_command(CMD_PRINTER_SETUP, "P&rinter setup..."),
                       menu_separator(),
                       menu_command(CMD_EXIT, "E&xit"),
                   }),
        menu_popup("&Graph",
                   {
                       menu_command(CMD_LOAD, "&Load"),
                       menu_command(CMD_APPEND, "&Append"),
                       menu_separator(),
                       menu_command(CMD_AUTO_SCALE, "Auto &Scale", true),
                       menu_separator(),
                       menu_command(CMD_TREND, "&Trend..."),
                   }),
    },
};
