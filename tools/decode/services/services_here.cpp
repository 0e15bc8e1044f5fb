// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode-services and zanvik-decode-pictures: the network and the
// archive are here.
#include "decode_services.h"

bool decode_services_here() {
    return true;
}

int run_services_program(const char* const*) {
    return 1;  // never asked: the run is served here
}
