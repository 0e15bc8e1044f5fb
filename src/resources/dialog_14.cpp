// Dialog 14: the file selection dialog.
#include "resources/templates.h"

const dialog_template dialog_14 = {
    .number = 14,
    .caption = "Select File",
    .x = 25,
    .y = 37,
    .width = 226,
    .height = 148,
    .controls = {},
};
