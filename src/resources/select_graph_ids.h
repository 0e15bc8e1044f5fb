// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 20, the select-graph dialog. OK and Cancel are IDOK and IDCANCEL.
#pragma once

constexpr int SELECT_GRAPH_DIALOG = 20;

constexpr int SELECT_GRAPH_LIST = 101;
