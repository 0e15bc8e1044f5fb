// The faces of the picture buttons, drawn by the program: OK (a green check
// mark), Cancel (a red cross), Help (a question mark), and the playback step
// and pause glyphs (a right triangle, a left triangle, two bars). Any other
// identifier is drawn as a plain button with its text.
#pragma once

#include <QPainter>
#include <QRect>
#include <QString>

struct face_state {
    bool pressed = false;
    bool focused = false;
    bool enabled = true;
    bool is_default = false;
};

enum class face_glyph { none, check, cross, question, right_triangle, left_triangle, pause };

face_glyph glyph_for_id(int id);
// The label a face shows next to its glyph when the template gives no text.
QString default_face_label(int id);
void draw_button_face(QPainter& painter, const QRect& area, int id, const QString& text,
                      const face_state& state);
