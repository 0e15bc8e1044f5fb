// Dialog 4: the Playback window.
#include "resources/templates.h"

const dialog_template dialog_4 = {
    .number = 4,
    .caption = "Playback",
    .x = 102,
    .y = 40,
    .width = 121,
    .height = 50,
    .controls = {},
};
