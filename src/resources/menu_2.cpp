// SPDX-License-Identifier: GPL-3.0-or-later
// Menu 2: the graph window's menu bar. "Auto &Scale" starts checked, as
// automatic scaling is on when the program starts.
#include "resources/graph_menu_ids.h"
#include "resources/templates.h"

namespace {

menu_item command(int id, const char* text, bool checked = false) {
    menu_item item;
    item.id = id;
    item.text = text;
    item.checked = checked;
    return item;
}

menu_item separator() {
    menu_item item;
    item.separator = true;
    return item;
}

menu_item popup(const char* text, std::vector<menu_item> items) {
    menu_item item;
    item.text = text;
    item.popup = std::move(items);
    return item;
}

}  // namespace

const menu_template menu_2 = {
    GRAPH_MENU,
    {
        popup("&File",
              {
                  command(CMD_NEW, "&New"),
                  command(CMD_OPEN, "&Open..."),
                  command(CMD_SAVE, "&Save"),
                  command(CMD_SAVE_AS, "Save &as..."),
                  separator(),
                  command(CMD_PRINT, "&Print..."),
                  command(CMD_PAGE_SETUP, "Page se&tup..."),
                  command(CMD_PRINTER_SETUP, "P&rinter setup..."),
                  separator(),
                  command(CMD_EXIT, "E&xit"),
              }),
        popup("&Graph",
              {
                  command(CMD_LOAD, "&Load"),
                  command(CMD_APPEND, "&Append"),
                  separator(),
                  command(CMD_AUTO_SCALE, "Auto &Scale", true),
                  separator(),
                  command(CMD_TREND, "&Trend..."),
              }),
    },
};
