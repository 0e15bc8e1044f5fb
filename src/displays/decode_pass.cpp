#include "displays/decode_pass.h"

#include "displays/decoders.h"

// Display state. Written by the control panel (the "Events" box and the
// message type radio buttons); read by the decoders and the message window.
displays_state displays;

void decode_housekeeping() {
    // Navigation and power run before status because status shows their
    // Sun Angle, VBat and Bat Net; status in turn feeds the Power window's B Tx.
    decode_navigation();
    decode_power();
    decode_status();
    decode_temperature();
}
