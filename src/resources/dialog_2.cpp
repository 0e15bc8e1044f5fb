// Dialog 2: the Navigation window.
#include "resources/templates.h"

const dialog_template dialog_2 = {
    .number = 2,
    .caption = "Navigation",
    .x = 0,
    .y = 0,
    .width = 185,
    .height = 99,
    .controls = {},
};
