// Dialog 6: the Status window.
#include "resources/templates.h"

const dialog_template dialog_6 = {
    .number = 6,
    .caption = "Status",
    .x = 0,
    .y = 0,
    .width = 236,
    .height = 90,
    .controls = {},
};
