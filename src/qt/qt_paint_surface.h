// The paint surface of owner-drawn windows on the desktop: the application's
// lines and texts drawn with a QPainter in the window's font.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPoint>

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

private:
    QPainter& painter_;
    QFont font_;
    QPoint pen_;
};
