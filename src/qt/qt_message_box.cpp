// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_message_box.h"

#include <QMessageBox>
#include <QTimer>

#include "platform/messages.h"
#include "qt/qt_icon.h"
#include "qt/qt_text.h"

bool has_warning_icon(unsigned style) {
    // The mask leaves the icon bits, so button bits cannot spoil the match: 0x31 gives 0x30.
    return (style & 0xF0) == MB_ICONEXCLAMATION;
}

int show_message_box(QWidget* parent, const std::string& text, const std::string& caption,
                     unsigned style, int answer_after_ms) {
    QMessageBox box(parent);
    box.setWindowTitle(from_1252(caption));
    box.setText(from_1252(text));
    // Qt's default format would render text that looks like HTML as markup.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(has_warning_icon(style) ? QMessageBox::Warning : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowIcon(zanvik_icon());
    if (answer_after_ms >= 0) {
        // Started before exec(), which blocks; even at 0 it fires inside that loop.
        QTimer::singleShot(answer_after_ms, &box, [&box] { box.accept(); });
    }
    box.exec();
    // Closing the box with Escape also counts as OK.
    return IDOK;
}
