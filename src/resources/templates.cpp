// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/templates.h"

// Looks up dialog and menu templates by number with a linear search, and registers both lookups as
// the template source. A number that is not listed, such as dialog 7, gives nullptr.
const dialog_template* zanvik_dialog(int number) {
    // A new dialog must be added here as well as declared in templates.h, or it is never found.
    static const dialog_template* const all[] = {
        &dialog_1,  &dialog_2,  &dialog_3,  &dialog_4,  &dialog_5,
        &dialog_6,  &dialog_8,  &dialog_9,  &dialog_10, &dialog_13,
        &dialog_14, &dialog_20, &dialog_21, &dialog_30, &dialog_31,
    };
    for (const dialog_template* t : all) {
        // A template whose controls are not laid out yet is not offered.
        if (t->number == number && !t->controls.empty()) {
            return t;
        }
    }
    return nullptr;
}

const menu_template* zanvik_menu(int number) {
    for (const menu_template* t : {&menu_2, &menu_3}) {
        // A menu without items counts as not found.
        if (t->number == number && !t->items.empty()) {
            return t;
        }
    }
    return nullptr;
}

void install_zanvik_resources() {
    set_template_source(zanvik_dialog, zanvik_menu);
}
