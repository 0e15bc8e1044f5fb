// SPDX-License-Identifier: GPL-3.0-or-later
// The four housekeeping decoders, run by the decode pass (decode_pass.h)
// from the rows of displays/housekeeping_windows.h.
// Each fills its own window's fields of the record from the frame; the
// fields that two windows show (Sun Angle, VBat, Bat Net, B Tx, L Tx) are
// each filled by the decoder of the value, in both windows' sections, so the
// decoders may run in any order.
#pragma once

#include <string>

#include "displays/frame_fields.h"

void decode_navigation(frame_decoder& frame);
void decode_power(frame_decoder& frame);
void decode_status(frame_decoder& frame);
void decode_temperature(frame_decoder& frame);

// "%a %d %b %Y" (C locale) of the day `days` after 1 January 1978, 0-65535.
std::string status_date_text(unsigned days);
