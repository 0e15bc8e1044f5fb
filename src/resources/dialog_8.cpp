// Dialog 8: the Temperature window.
#include "resources/templates.h"

const dialog_template dialog_8 = {
    .number = 8,
    .caption = "Temperature",
    .x = 0,
    .y = 0,
    .width = 196,
    .height = 66,
    .controls = {},
};
