// SPDX-License-Identifier: GPL-3.0-or-later
// One Qt widget per control kind, and how the model's control record is shown
// on it. Check boxes and radio buttons never change their own mark: a click is
// passed to the model (user::click) and the widget then shows the model's mark,
// so the model alone decides (plain check boxes, radio groups).
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QRadioButton>
#include <QWidget>

#include "platform/host.h"
#include "platform/window.h"
#include "qt/qt_fitted_text.h"

// A button whose face the program draws (qt_faces.h).
class picture_button : public QAbstractButton {
public:
    picture_button(int id, button_bitmap bitmap, bool is_default, QWidget* parent);
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int id_;
    button_bitmap bitmap_;
    bool default_;
};

class model_check_box : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}  // the model sets the mark
};

class model_radio_button : public QRadioButton {
public:
    explicit model_radio_button(QWidget* parent) : QRadioButton(parent) {
        setAutoExclusive(false);  // the model's groups, not Qt's
    }

protected:
    void nextCheckState() override {}
};

// Frames, captioned frames and lines.
class shade_widget : public QWidget {
public:
    shade_widget(unsigned long style, QWidget* parent);
    void set_caption(const QString& caption);
    const QString& caption() const { return caption_; }
    // The caption as drawn: condensed (or at last shortened) to the room on
    // the top edge, so that a long one ("Lost 1115003345") stays inside the
    // frame's corners.
    fitted_text shown_caption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned long style_;
    QString caption_;
};

// Where a frame of `frame` (its own rectangle) draws its caption: on the top
// edge, a little in from the left, never past the frame's right side.
QRect shade_caption_rect(const QRect& frame, const QFontMetrics& metrics, const QString& caption);

// Makes the widget of a control, wired to the user actions, showing the record.
QWidget* make_control_widget(const window_record& control, QWidget* parent);
// Shows one aspect of the record on the control's widget.
void apply_control(QWidget* widget, const window_record& control, window_change what);
// Shows `count` entries inserted into the model's list from `first` on: only
// those are added, so that filling a list costs one insert per entry.
void add_list_entries(QWidget* widget, const window_record& control, int first, int count);
// Shows every aspect.
void apply_control_fully(QWidget* widget, const window_record& control);
