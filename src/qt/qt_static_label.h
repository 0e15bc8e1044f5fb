// SPDX-License-Identifier: GPL-3.0-or-later
// The widget of a static text. A one-line static keeps its text laid out
// between paints: the decoders change about a hundred texts a block, and a
// plain label would shape and lay out each of them again at every repaint
// (a window uncovered, a neighbour's change). A static taller than two lines
// wraps its words and is drawn as a plain label draws it.
#pragma once

#include <QLabel>
#include <QStaticText>

class static_label : public QLabel {
public:
    explicit static_label(QWidget* parent) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the kept layout was made from; a change of either lays it out again.
    QStaticText laid_out_;
    QString laid_out_text_;
    QFont laid_out_font_;
};
