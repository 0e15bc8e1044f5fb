// The "Select File" dialog (dialog 14): takes the initial name or pattern in
// text_buffer and leaves the chosen full path there, or "" when cancelled.
#pragma once

constexpr int FILE_SELECTION_DIALOG = 14;

void select_file();
