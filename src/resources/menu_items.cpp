// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/menu_items.h"

#include <utility>

// Each helper starts from a default menu_item and sets only the members its kind needs, leaving
// the rest at their defaults; a popup takes over its list of children by move.
menu_item menu_command(int id, const char* text, bool checked) {
    menu_item item;
    item.id = id;
    item.text = text;
    item.checked = checked;
    return item;
}

menu_item menu_separator() {
    menu_item item;
    item.separator = true;
    return item;
}

menu_item menu_popup(const char* text, std::vector<menu_item> items) {
    menu_item item;
    item.text = text;
    item.popup = std::move(items);
    return item;
}
