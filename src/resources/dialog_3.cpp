// Dialog 3: the message window.
#include "resources/templates.h"

const dialog_template dialog_3 = {
    .number = 3,
    .caption = "",
    .x = 0,
    .y = 0,
    .width = 268,
    .height = 72,
    .controls = {},
};
