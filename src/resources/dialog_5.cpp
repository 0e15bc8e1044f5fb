// Dialog 5: the Power window.
#include "resources/templates.h"

const dialog_template dialog_5 = {
    .number = 5,
    .caption = "Power",
    .x = 0,
    .y = 0,
    .width = 228,
    .height = 83,
    .controls = {},
};
