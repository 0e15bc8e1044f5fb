// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_faces.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

#include "platform/messages.h"

namespace {

// Paints a complete push-button face with a QPainter: body, glyph, label and focus mark.
// draw_button_face runs the sequence, taking its glyph from glyph_for and, when no text is given,
// its label from default_face_label; both look the id up in the same table. The helpers leave pen,
// brush and font changed behind them, so each step sets what it needs and the save/restore pair in
// draw_button_face shields the caller. Nothing is kept between calls.
struct face_row {
    int id;
    face_glyph glyph;
    const char* label;  // shown beside the glyph when the button is wide enough
};

// The faces the library draws for its well-known identifiers.
constexpr face_row face_table[] = {
    {IDOK, face_glyph::check, "OK"},
    {IDCANCEL, face_glyph::cross, "Cancel"},
    {IDHELP_BWCC, face_glyph::question, "Help"},
};

// A value without a case here gives none, and glyph_for does not then fall back to the id, so such
// a button is drawn with its text only.
face_glyph bitmap_glyph(button_bitmap bitmap) {
    switch (bitmap) {
        case button_bitmap::step_forward:
            return face_glyph::right_triangle;
        case button_bitmap::step_back:
            return face_glyph::left_triangle;
        case button_bitmap::pause:
            return face_glyph::pause;
        default:
            return face_glyph::none;
    }
}

// The result points into the constant table, so it stays valid; null means the id has no face of
// its own. A new row gives an id its glyph, but the label appears beside it only if the id also
// joins the `labelled` test in draw_button_face.
const face_row* find_face(int id) {
    for (const face_row& row : face_table) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

// Disabled wins over the glyph's own colour, with the same grey that draw_button_face uses for
// disabled text.
QColor glyph_colour(face_glyph glyph, bool enabled) {
    if (!enabled) {
        return QColor(150, 150, 150);
    }
    switch (glyph) {
        case face_glyph::check:
            return QColor(0, 150, 0);
        case face_glyph::cross:
            return QColor(205, 0, 0);
        case face_glyph::question:
            return QColor(0, 70, 190);
        default:
            return QColor(20, 20, 20);
    }
}

// The raised (or, while pressed, sunken) body of the button.
// Pixels kept between a face's label and the focus mark inside its bevel.
constexpr int label_margin = 2;

// Pressing only swaps the light and shadow edges of the bevel; the default button differs by a
// darker outline.
void draw_body(QPainter& p, const QRect& r, const face_state& s) {
    p.fillRect(r, QColor(212, 212, 212));
    const QColor light(255, 255, 255), shadow(128, 128, 128), dark(40, 40, 40);
    // With a one-pixel pen drawRect paints one pixel past the rectangle's width and height, so the
    // outline is shrunk by one to stay inside r.
    const QRect outer = r.adjusted(0, 0, -1, -1);
    p.setPen(s.is_default ? dark : shadow);
    p.drawRect(outer);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    p.setPen(s.pressed ? shadow : light);
    p.drawLine(inner.topLeft(), inner.topRight());
    p.drawLine(inner.topLeft(), inner.bottomLeft());
    p.setPen(s.pressed ? light : shadow);
    p.drawLine(inner.bottomLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomRight());
}

// Shapes are placed as fractions of the box, so they scale with it. The pen, brush and, for the
// question mark, the font stay changed on return.
void draw_glyph(QPainter& p, face_glyph glyph, const QRectF& box, const QColor& colour) {
    const double w = box.width(), h = box.height();
    const double x = box.left(), y = box.top();
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (glyph) {
        case face_glyph::check: {
            // The stroke is a sixth of the box but at least 2 pixels: a box of 11 gives 1.83 and
            // so 2, one of 24 gives 4.
            p.setPen(
                QPen(colour, std::max(2.0, w / 6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPolygonF mark;
            mark << QPointF(x + w * 0.12, y + h * 0.55) << QPointF(x + w * 0.40, y + h * 0.82)
                 << QPointF(x + w * 0.90, y + h * 0.18);
            p.drawPolyline(mark);
            break;
        }
        case face_glyph::cross: {
            p.setPen(QPen(colour, std::max(2.0, w / 6), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(x + w * 0.2, y + h * 0.2), QPointF(x + w * 0.8, y + h * 0.8));
            p.drawLine(QPointF(x + w * 0.8, y + h * 0.2), QPointF(x + w * 0.2, y + h * 0.8));
            break;
        }
        case face_glyph::question: {
            QFont font = p.font();
            font.setBold(true);
            font.setPixelSize(std::max(8, static_cast<int>(h)));
            p.setFont(font);
            p.setPen(colour);
            p.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        case face_glyph::right_triangle:
        case face_glyph::left_triangle: {
            const bool right = glyph == face_glyph::right_triangle;
            QPolygonF tri;
            // Swapping l and r mirrors the triangle: the base takes the first and third points,
            // the tip the second at half height.
            const double l = x + w * 0.25, r = x + w * 0.75;
            tri << QPointF(right ? l : r, y + h * 0.18) << QPointF(right ? r : l, y + h * 0.5)
                << QPointF(right ? l : r, y + h * 0.82);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawPolygon(tri);
            break;
        }
        case face_glyph::pause: {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawRect(QRectF(x + w * 0.22, y + h * 0.18, w * 0.2, h * 0.64));
            p.drawRect(QRectF(x + w * 0.58, y + h * 0.18, w * 0.2, h * 0.64));
            break;
        }
        case face_glyph::none:
            break;
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

void draw_focus_mark(QPainter& p, const QRect& r) {
    QPen pen(QColor(0, 0, 0));
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    // The triangle and pause glyphs leave a solid brush set; without this reset drawRect would
    // fill the face with it.
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(3, 3, -4, -4));
}

}  // namespace

// A named bitmap takes precedence over the id, so IDOK with a pause bitmap shows the bars, not the
// check mark.
face_glyph glyph_for(int id, button_bitmap bitmap) {
    if (bitmap != button_bitmap::none) {
        return bitmap_glyph(bitmap);
    }
    const face_row* row = find_face(id);
    return row ? row->glyph : face_glyph::none;
}

QString default_face_label(int id) {
    const face_row* row = find_face(id);
    return row ? QString::fromLatin1(row->label) : QString();
}

void draw_button_face(QPainter& p, const QRect& area, int id, const QString& text,
                      const face_state& state, button_bitmap bitmap) {
    p.save();
    draw_body(p, area, state);
    // The content moves one pixel down and right while pressed, as a real key would.
    const QRect content =
        area.adjusted(3, 3, -3, -3).translated(state.pressed ? 1 : 0, state.pressed ? 1 : 0);
    const face_glyph glyph = glyph_for(id, bitmap);
    // The default label stands in only when there is neither text nor bitmap; a picture button
    // without text keeps an empty label.
    const QString label =
        text.isEmpty() && bitmap == button_bitmap::none ? default_face_label(id) : text;
    const QColor text_colour = state.enabled ? QColor(0, 0, 0) : QColor(150, 150, 150);

    if (glyph == face_glyph::none) {
        p.setPen(text_colour);
        p.drawText(content, Qt::AlignCenter | Qt::TextShowMnemonic, label);
    } else {
        // OK, Cancel and Help show their label beside the glyph; step and pause
        // glyphs stand alone. On a narrow button the glyph gives way first (down
        // to half the height), and only then the type, so that the three labels
        // of a dialog keep one size where they can.
        const bool labelled =
            (id == IDOK || id == IDCANCEL || id == IDHELP_BWCC) && !label.isEmpty();
        // The glyph and label keep clear of the focus mark and the bevel.
        const QRect room_of_label = content.adjusted(label_margin, 0, -label_margin, 0);
        const int side_max = std::max(8, content.height() * 2 / 3);
        // std::clamp below needs its lower bound not above its upper one, which the std::min
        // guarantees.
        const int side_min = std::min(side_max, std::max(8, content.height() / 2));
        int side = side_max;
        QFont label_font = p.font();
        bool fits = false;
        if (labelled) {
            // QFontInfo gives the size in pixels even when the font was set in points, where
            // QFont::pixelSize() would return -1.
            const int full = std::max(6, QFontInfo(p.font()).pixelSize());
            // Tries sizes from full down to three quarters, 12 to 9 for example, and stops at the
            // first that fits. On a 75 by 23 button the content is 69 by 17, the label room 65 and
            // the side 8 to 11. A 40-pixel label leaves 22, so the glyph gets 11; a 53-pixel one
            // leaves 9, so it shrinks to 9; a 56-pixel one leaves 6, below the minimum, so a
            // smaller type is tried.
            for (int px = full; px >= full * 3 / 4 && !fits; --px) {
                label_font.setPixelSize(px);
                const int room =
                    room_of_label.width() - 3 - QFontMetrics(label_font).horizontalAdvance(label);
                side = std::clamp(room, side_min, side_max);
                fits = side <= room;
            }
        }
        if (fits) {
            const int total = side + 3 + QFontMetrics(label_font).horizontalAdvance(label);
            const int left = room_of_label.left() + (room_of_label.width() - total) / 2;
            const QRectF box(left, content.top() + (content.height() - side) / 2.0, side, side);
            draw_glyph(p, glyph, box, glyph_colour(glyph, state.enabled));
            // Set after draw_glyph, because the question mark replaces the painter's font and the
            // glyphs change its pen.
            p.setFont(label_font);
            p.setPen(text_colour);
            // QRect::right() is left + width - 1, so the - 2 makes this rectangle end exactly on
            // the right edge of room_of_label.
            p.drawText(QRect(left + side + 3, content.top(),
                             room_of_label.right() - left - side - 2, content.height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, label);
        } else {
            // Reached by unlabelled glyphs and by labels too wide even at the smallest type; the
            // label is then dropped and the glyph fills the largest centred square.
            const int s = std::min(content.width(), content.height());
            const QRectF box(content.left() + (content.width() - s) / 2.0,
                             content.top() + (content.height() - s) / 2.0, s, s);
            draw_glyph(p, glyph, box, glyph_colour(glyph, state.enabled));
        }
    }
    // Drawn last, over the content, and from area rather than content, so the mark stays put while
    // the button is pressed.
    if (state.focused) {
        draw_focus_mark(p, area);
    }
    p.restore();
}
