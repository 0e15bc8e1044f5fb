// SPDX-License-Identifier: GPL-3.0-or-later
// The Options window: dialog 9.
#pragma once

#include "platform/types.h"

lresult options_dialog_proc(hwnd window, unsigned message, wparam wp, lparam lp);
