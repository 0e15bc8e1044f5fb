// Dialog 10: the Logging window.
#include "resources/templates.h"

const dialog_template dialog_10 = {
    .number = 10,
    .caption = "Logging",
    .x = 10,
    .y = 33,
    .width = 59,
    .height = 52,
    .controls = {},
};
