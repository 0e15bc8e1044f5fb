// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode: decoded telemetry as CSV or JSON Lines, from a log file or
// live from the modem.
#include "decode_run.h"

int main(int argc, char** argv) {
    return run_decode(argc, argv);
}
