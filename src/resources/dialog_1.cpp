// Dialog 1: the control panel.
#include "resources/templates.h"

const dialog_template dialog_1 = {
    .number = 1,
    .caption = "Zanvik",
    .x = 32,
    .y = 22,
    .width = 55,
    .height = 198,
    .controls = {},
};
