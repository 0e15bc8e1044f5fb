// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 14, the file selection dialog. OK, Cancel and Help are IDOK,
// IDCANCEL and IDHELP_BWCC.
#pragma once

constexpr int FILE_SELECTION_DIALOG = 14;

constexpr int SELECT_FILE_NAME_FIELD = 101;
constexpr int SELECT_FILE_DIRECTORY_FIELD = 200;
constexpr int SELECT_FILE_FILE_LIST = 102;
constexpr int SELECT_FILE_DIRECTORY_LIST = 103;
