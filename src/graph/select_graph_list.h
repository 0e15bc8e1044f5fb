// SPDX-License-Identifier: GPL-3.0-or-later
// The list box requests the select-graph dialog makes, in one place.
#pragma once

#include <cstddef>

#include "platform/types.h"

// LB_ADDSTRING: appends (the list is not sorted); returns the index.
lresult list_add(hwnd dialog, int id, const char* text);
// LB_GETTEXT into a buffer of `size` bytes, terminated; returns the length.
lresult list_get_text(hwnd dialog, int id, int index, char* buffer, std::size_t size);
