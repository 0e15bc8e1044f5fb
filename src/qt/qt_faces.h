// SPDX-License-Identifier: GPL-3.0-or-later
// The faces of the picture buttons, drawn by the program: the control
// library's own OK (a green check mark), Cancel (a red cross) and Help (a
// question mark) for IDOK, IDCANCEL and IDHELP_BWCC, and the pictures a
// template names (a right triangle, a left triangle, two bars). Any other
// button is drawn plain with its text.
#pragma once

#include <QPainter>
#include <QRect>
#include <QString>

#include "platform/window.h"

struct face_state {
    bool pressed = false;
    bool focused = false;
    bool enabled = true;
    bool is_default = false;
};

enum class face_glyph { none, check, cross, question, right_triangle, left_triangle, pause };

face_glyph glyph_for(int id, button_bitmap bitmap);
// The label a face shows next to its glyph when the template gives no text.
QString default_face_label(int id);
void draw_button_face(QPainter& painter, const QRect& area, int id, const QString& text,
                      const face_state& state, button_bitmap bitmap = button_bitmap::none);
