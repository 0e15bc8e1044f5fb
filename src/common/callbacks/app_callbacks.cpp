// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/callbacks/app_callbacks.h"

// Its default members are empty functions, so callers need no null test.
app_callbacks callbacks;
