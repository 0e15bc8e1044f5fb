// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/recording_state.h"

recording_state recording;
