// Dialog 20: the select-graph dialog.
#include "resources/templates.h"

const dialog_template dialog_20 = {
    .number = 20,
    .caption = "Select Graph",
    .x = 31,
    .y = 66,
    .width = 161,
    .height = 108,
    .controls = {},
};
