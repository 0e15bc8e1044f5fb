// Menu 2: the graph window's menu bar.
#include "resources/templates.h"

const menu_template menu_2 = {
    .number = 2,
    .items = {},
};
