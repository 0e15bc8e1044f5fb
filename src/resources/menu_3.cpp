// SPDX-License-Identifier: GPL-3.0-or-later
// Menu 3: the Trend window's menu bar.
#include "resources/templates.h"
#include "resources/trend_menu_ids.h"

namespace {

menu_item command(int id, const char* text) {
    menu_item item;
    item.id = id;
    item.text = text;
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

const menu_template menu_3 = {
    TREND_MENU,
    {
        popup("&File",
              {
                  command(CMD_TREND_SAVE_AS, "Save &as..."),
                  command(CMD_TREND_PRINT, "&Print..."),
                  separator(),
                  command(CMD_TREND_EXIT, "E&xit"),
              }),
        popup("&Span",
              {
                  command(CMD_TREND_LAST_PASS, "Last &pass"),
                  command(CMD_TREND_DAY, "&Day"),
                  command(CMD_TREND_WEEK, "&Week"),
                  command(CMD_TREND_MONTH, "&Month"),
                  command(CMD_TREND_ALL, "&All"),
                  command(CMD_TREND_FROM_TO, "F&rom/To..."),
                  separator(),
                  command(CMD_TREND_BACK, "&Back"),
                  command(CMD_TREND_FORWARD, "&Forward"),
                  command(CMD_TREND_ZOOM_OUT, "Zoom &out"),
              }),
        popup("&Channel",
              {
                  command(CMD_TREND_CHOOSE, "&Choose..."),
                  separator(),
                  command(CMD_TREND_NEXT, "&Next"),
                  command(CMD_TREND_PREVIOUS, "&Previous"),
              }),
    },
};
