// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of a live run: speed, modem type and block line from the
// user's ZANVIK.INI (read, never written) unless the options say otherwise,
// and the port named on the command line mapped so that the application's
// own port opening finds it.
#pragma once

#include <string>
#include <vector>

#include "decode_options.h"
#include "decode_session.h"

// Reads the user's settings file; call before the run's own settings
// directory is in force. False with a message when the port name is unusable.
bool live_settings(const decode_options& options, std::vector<setting_entry>& settings,
                   std::string& device, std::string& error);
