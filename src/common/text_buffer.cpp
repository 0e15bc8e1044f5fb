#include "common/text_buffer.h"

// Written by the decoders as they format a control text; see text_buffer.h.
char text_buffer[TEXT_BUFFER_SIZE];
