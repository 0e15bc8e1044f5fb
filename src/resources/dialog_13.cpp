// Dialog 13: the block filters.
#include "resources/templates.h"

const dialog_template dialog_13 = {
    .number = 13,
    .caption = "Filters",
    .x = 67,
    .y = 13,
    .width = 121,
    .height = 84,
    .controls = {},
};
