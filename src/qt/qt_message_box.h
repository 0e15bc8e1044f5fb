// Message boxes on the desktop: a real, modal QMessageBox with an OK button,
// and the exclamation (warning) icon for the icon style 0x30.
#pragma once

#include <QWidget>
#include <string>

// Shows the box and returns when it is answered; with answer_at_once it is
// accepted as soon as it is up (tests and screenshots). Returns IDOK.
int show_message_box(QWidget* parent, const std::string& text, const std::string& caption,
                     unsigned style, bool answer_at_once);
bool has_warning_icon(unsigned style);
