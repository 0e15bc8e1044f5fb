// The "Select File" dialog (dialog 14): takes the initial name or pattern in
// text_buffer and leaves the chosen full path there, or "" when cancelled.
//
// On this file system paths use "/", the root is "/", there are no drives and
// names keep their case; patterns match ignoring case. The dialog never ends
// with a path that names no file, and never with one that does not fit in
// text_buffer: such a path is refused with a message and the dialog stays open.
#pragma once

#include "platform/types.h"
#include "resources/file_selection_ids.h"

void select_file();
lresult select_file_dialog_proc(hwnd window, unsigned message, wparam wp, lparam lp);
