// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes on the desktop: a real, modal QMessageBox with an OK button,
// and the exclamation (warning) icon for the icon style 0x30.
#pragma once

#include <QWidget>
#include <string>

// Shows the box and returns when it is answered; with answer_after_ms 0 or
// more it is accepted that long after it is up (tests and screenshots), with
// a negative one a person answers it. Returns IDOK.
int show_message_box(QWidget* parent, const std::string& text, const std::string& caption,
                     unsigned style, int answer_after_ms);
bool has_warning_icon(unsigned style);
