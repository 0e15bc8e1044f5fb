// Dialog 9: the Options window.
#include "resources/templates.h"

const dialog_template dialog_9 = {
    .number = 9,
    .caption = "Options",
    .x = 85,
    .y = 69,
    .width = 179,
    .height = 123,
    .controls = {},
};
