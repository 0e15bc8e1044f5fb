// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing of the control widgets that are the program's own: picture
// buttons (faces from qt_faces) and shades (frames, captioned frames, lines).
#include <QPaintEvent>
#include <QPainter>

#include "platform/window.h"
#include "qt/qt_controls.h"
#include "qt/qt_faces.h"

picture_button::picture_button(int id, button_bitmap bitmap, bool is_default, QWidget* parent)
    : QAbstractButton(parent), id_(id), bitmap_(bitmap), default_(is_default) {
    setFocusPolicy(Qt::StrongFocus);
}

void picture_button::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    face_state state;
    state.pressed = isDown();
    state.focused = hasFocus();
    state.enabled = isEnabled();
    state.is_default = default_;
    draw_button_face(painter, rect(), id_, text(), state, bitmap_);
}

shade_widget::shade_widget(unsigned long style, QWidget* parent) : QWidget(parent), style_(style) {
    setAttribute(Qt::WA_TransparentForMouseEvents);  // frames lie under the controls they hold
}

void shade_widget::set_caption(const QString& caption) {
    if (caption_ != caption) {
        caption_ = caption;
        update();
    }
}

fitted_text shade_widget::shown_caption() const {
    // The caption's area is 8 pixels narrower than the frame, its text 4
    // narrower still (shade_caption_rect), and a little room is kept clear
    // before the frame's right side.
    return fit_text(caption_, font(), std::max(0, width() - 18), false);
}

QRect shade_caption_rect(const QRect& frame, const QFontMetrics& metrics, const QString& caption) {
    if (caption.isEmpty()) {
        return {};
    }
    const int text_width = metrics.horizontalAdvance(caption);
    return {frame.left() + 6, frame.top(), std::min(text_width + 4, frame.width() - 8),
            metrics.height()};
}

void shade_widget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const unsigned long kind = style_ & 0xF;
    const QRect r = rect();
    if (kind == BSS_HLINE) {
        p.setPen(shadow);
        p.drawLine(0, 0, r.width() - 1, 0);
        p.setPen(light);
        p.drawLine(0, 1, r.width() - 1, 1);
        return;
    }
    if (kind == BSS_VLINE) {
        p.setPen(shadow);
        p.drawLine(0, 0, 0, r.height() - 1);
        p.setPen(light);
        p.drawLine(1, 0, 1, r.height() - 1);
        return;
    }
    const bool captioned = (style_ & BSS_CAPTION) != 0 && !caption_.isEmpty();
    const QFontMetrics metrics(font());
    // A caption sits on the top edge, which runs through the middle of its text.
    const int top = captioned ? metrics.height() / 2 : 0;
    const QRect frame(0, top, r.width() - 2, r.height() - top - 2);
    p.setPen(shadow);
    p.drawRect(frame);
    p.setPen(light);
    p.drawRect(frame.translated(1, 1));
    // A frame is repainted mostly for the values that change inside it: its
    // caption is laid out again only when the repainted part reaches it.
    if (captioned && event->rect().top() < metrics.height()) {
        const fitted_text shown = shown_caption();
        const QRect text_area = shade_caption_rect(r, QFontMetrics(shown.font), shown.shown);
        p.fillRect(text_area, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(shown.font);
        p.drawText(text_area, Qt::AlignCenter, shown.shown);
    }
}
