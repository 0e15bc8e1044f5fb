// SPDX-License-Identifier: GPL-3.0-or-later
// The paint surface of owner-drawn windows on the desktop: the application's
// lines and texts drawn with a QPainter in the window's font.
//
// Lines are gathered and drawn together with one drawLines (a curve of many
// samples costs one call, not one per line), and the texts after them, before
// any background is drawn and at the latest when the surface goes. Lines and
// texts are all black, so which of them comes first changes no pixel. Each
// line is drawn as drawLine draws it, and a chain of vertical lines in one
// pixel column (many samples in one column of a long curve) becomes the one
// vertical line they cover: the pixels are the same.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

#include "platform/paint.h"

class qt_paint_surface : public paint_surface {
public:
    qt_paint_surface(QPainter& painter, const QFont& font);

    text_metrics metrics() const override;
    void fill_background(const rect& area) override;
    void move_to(int x, int y) override;
    void line_to(int x, int y) override;
    void draw_text(const std::string& text, const rect& area, unsigned flags) override;
    int text_width(const std::string& text) const override;
    ~qt_paint_surface() override;

    struct pending_text {
        QRect area;
        int flags;
        QString text;
    };

private:
    void draw_pending();

    QPainter& painter_;
    QFont font_;
    QFontMetrics font_metrics_;  // made once: a paint measures many texts
    QPoint pen_;
    std::vector<QLine> lines_;         // not drawn yet
    std::vector<pending_text> texts_;  // not drawn yet, drawn after the lines
    bool pen_on_last_line_ = false;    // the pen stands where the last line of lines_ was drawn to
};
