// SPDX-License-Identifier: GPL-3.0-or-later
// A serial port whose device hangs up or vanishes (a modem's hang-up, a USB
// adapter pulled out) and comes back.
//
// The loss is shown once, where the operator looks during a pass: the control
// panel's "Input" frame reads "COM2 lost", with the device in its tooltip; no
// message box stops anything. The dead port is closed at once, so that an
// adapter plugged in again gets its old device name back, and its device (the
// same path, or the same by-id link, which then names the new device) is
// tried every second until it opens; then the frame says "COM2 back". An
// open by any other road (Options, the end of a playback) ends the retrying.
//
// The log stays open meanwhile: it holds whole blocks only at every moment
// (the partial block of the lost line is dropped, never logged), so nothing
// needs closing, and the pass goes on into the same file when the device is
// back, without the operator choosing a file in the middle of a pass.
#pragma once

constexpr unsigned PORT_RETRY_TIMER = 102;  // the main window's
constexpr unsigned PORT_RETRY_MS = 1000;

// Called by reception once the lost device's last byte has been read.
void note_port_lost();
// The retry timer: one quiet attempt to open the port again.
void on_port_retry_timer();
// Called after every successful open of the port: ends a loss.
void note_port_open();
