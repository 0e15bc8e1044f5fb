// Menu 2: the graph window's menu bar. "Auto &Scale" starts checked, as
// automatic scaling is on when the program starts.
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
    2,
    {
        popup("&File",
              {
                  command(101, "&New"),
                  command(102, "&Open..."),
                  command(103, "&Save"),
                  command(104, "Save &as..."),
                  separator(),
                  command(105, "&Print..."),
                  command(106, "Page se&tup..."),
                  command(107, "P&rinter setup..."),
                  separator(),
                  command(108, "E&xit"),
              }),
        popup("&Graph",
              {
                  command(201, "&Load"),
                  command(109, "&Append"),
                  separator(),
                  command(111, "Auto &Scale", true),
              }),
    },
};
