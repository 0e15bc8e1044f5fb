#include "common/text_buffer.h"

// Written by whoever formats a control text, and by the file selection and
// select-graph dialogs; see text_buffer.h.
char text_buffer[TEXT_BUFFER_SIZE];
