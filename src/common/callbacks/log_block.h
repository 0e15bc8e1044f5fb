// SPDX-License-Identifier: GPL-3.0-or-later
// Call-back from intake up to recording: reception hands every completed live
// block to input logging before routing it. Installed in `callbacks` (app_callbacks.h); defined in
// recording/logging.cpp.
#pragma once

// Appends intake.rx_block (512 bytes, flag included) to the log file while
// logging is active.
void log_block();
