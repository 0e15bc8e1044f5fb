// SPDX-License-Identifier: GPL-3.0-or-later
// The select-graph dialog (dialog 20): the 42 channels of the channel table,
// then each whole-orbit data set of the playback file once. OK drops the old
// samples, records the choice and runs the extraction; Cancel changes nothing.
#pragma once

#include "platform/types.h"
#include "resources/select_graph_ids.h"

lresult select_graph_dialog_proc(hwnd dialog, unsigned message, wparam wp, lparam lp);
