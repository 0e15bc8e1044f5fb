// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout_measure.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QWidget>

#include "platform/platform.h"
#include "qt/qt_controls.h"
#include "qt/qt_host.h"
#include "qt/qt_text.h"

namespace {

// Texts side by side on a row need at least this much white between them to
// read as two ("Event Block 101", not "Event Block101").
constexpr int min_gap = 3;

// Null when the running host is not the Qt host; drawn_texts tests for that and passes over the
// control.
QWidget* widget_of(hwnd control) {
    auto* h = dynamic_cast<qt_host*>(&current_host());
    return h ? h->widget_for(control) : nullptr;
}

// Places a box of the text's size in `area` without clipping it, so a text too large for its
// control sticks out and fit_faults can see it. Flags other than right, horizontal centre and
// vertical centre leave the box at the left or top edge.
QRect aligned(const QRect& area, int width, int height, Qt::Alignment alignment) {
    int x = area.left();
    if (alignment & Qt::AlignRight) {
        // QRect::right() is the last column inside, hence the + 1: an area of columns 10 to 59 and
        // a text 20 wide give 59 + 1 - 20 = 40, so the text ends on column 59.
        x = area.right() + 1 - width;
    } else if (alignment & Qt::AlignHCenter) {
        // Goes negative for a text wider than its area: 50 pixels in an area of 40 start 5 pixels
        // to the left of it.
        x = area.left() + (area.width() - width) / 2;
    }
    int y = area.top();
    if (alignment & Qt::AlignVCenter) {
        y = area.top() + (area.height() - height) / 2;
    }
    return {x, y, width, height};
}

// A wrapped label is broken at the width of its contents area, and the resulting box may be taller
// than that area. Other labels count as a single line box of the font's full height, whatever
// glyphs they hold.
QRect label_ink(const QLabel& label) {
    const QFontMetrics m(label.font());
    const QRect area = label.contentsRect();
    if (label.wordWrap()) {
        return m.boundingRect(area, int(label.alignment()) | Qt::TextWordWrap, label.text());
    }
    return aligned(area, m.horizontalAdvance(label.text()), m.height(), label.alignment());
}

// Asks the widget's own style where the contents go, so the indicator of a radio button or check
// box is not counted as room for the text. Those two set their text from the left; other buttons
// centre it.
QRect button_ink(const QAbstractButton& button) {
    QStyleOptionButton option;
    // Copies the button's rectangle and state into the option. The style works out the contents
    // area from that rectangle, so this has to come before subElementRect.
    option.initFrom(&button);
    option.text = button.text();
    QStyle::SubElement area = QStyle::SE_PushButtonContents;
    Qt::Alignment alignment = Qt::AlignCenter;
    if (dynamic_cast<const QRadioButton*>(&button)) {
        area = QStyle::SE_RadioButtonContents;
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (dynamic_cast<const QCheckBox*>(&button)) {
        area = QStyle::SE_CheckBoxContents;
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    const QRect contents = button.style()->subElementRect(area, &option, &button);
    const QFontMetrics m(button.font());
    return aligned(contents, m.horizontalAdvance(button.text()), m.height(), alignment);
}

// The low four bits of a shade's style give its kind. The two line kinds enclose nothing, so no
// text can be held by them.
bool is_frame(const window_record& r) {
    const unsigned long kind = r.style & 0xF;
    return r.kind == control_kind::shade && kind != BSS_HLINE && kind != BSS_VLINE;
}

// The text of one control as drawn, or nothing for controls that draw none.
bool measure(const window_record& r, QWidget& w, drawn_text& out) {
    out.id = r.id;
    out.control = w.geometry();
    out.frame = is_frame(r);
    QRect ink;
    QFontMetrics metrics(w.font());
    if (auto* label = dynamic_cast<QLabel*>(&w)) {
        out.text = label->text();
        // The record's text goes through the same two conversions before the comparison, so that a
        // difference means the label shows something else than its control's text, not merely
        // another spelling of it.
        const QString whole = with_visible_controls(from_model(r, r.text));
        const bool path = (r.style & SS_PATHELLIPSIS) != 0;
        out.shortened = out.text != whole && !(path && label->toolTip() == whole);
        metrics = QFontMetrics(label->font());
        ink = label_ink(*label);
    } else if (auto* shade = dynamic_cast<shade_widget*>(&w)) {
        const fitted_text shown = shade->shown_caption();
        out.text = shown.shown;
        out.shortened = shown.shortened;
        // The text of a shade without BSS_CAPTION is dropped here. The record still goes into the
        // list as a frame, because `frame` is already set.
        if ((r.style & BSS_CAPTION) == 0) {
            out.text.clear();
        }
        metrics = QFontMetrics(shown.font);
        // The caption's line box is its text's own width, centred in its
        // area: wider than the area, it runs over the frame's corners.
        const QRect area = shade_caption_rect(w.rect(), metrics, out.text);
        // Half the advance is taken off the centre, so an overlong caption overhangs on both
        // sides: an area of columns 8 to 47 has its centre at 27, and an advance of 60 starts at
        // -3.
        const int advance = metrics.horizontalAdvance(out.text);
        ink = QRect(area.center().x() - advance / 2, area.top(), advance, area.height());
    } else if (auto* button = dynamic_cast<QAbstractButton*>(&w);
               button && !dynamic_cast<picture_button*>(&w)) {
        out.text = button->text();
        ink = button_ink(*button);
    }
    // Up to here `ink` is in the widget's own coordinates. Neighbours can be compared once both
    // are moved into the dialog's.
    out.ink = ink.translated(out.control.topLeft());
    const QRect tight = metrics.tightBoundingRect(out.text);
    // tightBoundingRect counts from the baseline, with its top negative above it, and the baseline
    // lies one ascent below the line box's top. With an ascent of 12 and a tight top of -9 the
    // glyphs begin 3 rows down.
    out.glyphs = QRect(out.ink.left(), out.ink.top() + metrics.ascent() + tight.top(),
                       out.ink.width(), tight.height());
    // A control that matched no branch above still has an empty text and drops out here. A frame
    // without a caption stays, since the texts inside it must be checked against it.
    return !out.text.isEmpty() || out.frame;
}

std::string name(const drawn_text& t) {
    return std::to_string(t.id) + " \"" + t.text.toStdString() + "\"";
}

// Left, top, then width and height, as in "(10,4 52x13)".
std::string where(const QRect& r) {
    return "(" + std::to_string(r.left()) + "," + std::to_string(r.top()) + " " +
           std::to_string(r.width()) + "x" + std::to_string(r.height()) + ")";
}

// The inside of a frame, within its two drawn lines on each side.
QRect frame_inside(const drawn_text& frame) {
    // The top line is taken to run through the middle of the caption, so the inside begins half a
    // caption lower. A frame at (10,20) of 100x60 with a caption 14 high has its inside from
    // (12,29) to (106,76).
    const int top = frame.text.isEmpty() ? 0 : frame.ink.height() / 2;
    return frame.control.adjusted(2, top + 2, -3, -3);
}

// Goes by the control's centre rather than its whole rectangle, so a text that hangs over the
// frame's edge still belongs to the frame and gets reported.
bool held_by(const drawn_text& frame, const drawn_text& t) {
    return &frame != &t && !t.frame && frame.control.contains(t.control.center());
}

void fit_faults(const drawn_text& t, const std::string& caption, std::vector<std::string>& out) {
    if (t.shortened) {
        out.push_back(caption + ": " + name(t) + " is not the control's whole text");
    }
    if (!t.text.isEmpty() && !t.control.contains(t.ink)) {
        out.push_back(caption + ": " + name(t) + " drawn at " + where(t.ink) +
                      " leaves its control " + where(t.control));
    }
}

// Whether two texts side by side would read as one word: both are letters or
// digits where they face each other. A clock's ":" or a flag's "*" belongs
// right against its number.
bool would_merge(const drawn_text& a, const drawn_text& b) {
    // Both texts must be non-empty for back() and front(); neighbour_faults returns early
    // otherwise. "Block" beside "101" would merge, "20" beside ":" would not.
    const drawn_text& left = a.ink.left() <= b.ink.left() ? a : b;
    const drawn_text& right = &left == &a ? b : a;
    return left.text.back().isLetterOrNumber() && right.text.front().isLetterOrNumber();
}

void neighbour_faults(const drawn_text& a, const drawn_text& b, const std::string& caption,
                      std::vector<std::string>& out) {
    if (a.text.isEmpty() || b.text.isEmpty()) {
        return;
    }
    // Widening one of the two is enough. Ink on columns 10 to 59 becomes 7 to 62: a neighbour
    // starting at 62, two blank columns away, is a fault, and one starting at 63 is not.
    const QRect wider_a = a.ink.adjusted(-min_gap, 0, min_gap, 0);
    // One less than the number of rows in common, and negative when the texts lie apart. For two
    // boxes 13 high, tops 5 rows apart give 7, more than 13 / 2 = 6, and count as one row; tops 6
    // rows apart give 6 and do not.
    const int shared_rows =
        std::min(a.ink.bottom(), b.ink.bottom()) - std::max(a.ink.top(), b.ink.top());
    const bool same_row = shared_rows > std::min(a.ink.height(), b.ink.height()) / 2;
    // Overlapping ink is a fault whatever the characters; mere closeness counts on a shared row
    // between texts that would merge.
    if (a.ink.intersects(b.ink) || (same_row && wider_a.intersects(b.ink) && would_merge(a, b))) {
        out.push_back(caption + ": " + name(a) + " at " + where(a.ink) + " runs into " + name(b) +
                      " at " + where(b.ink));
    }
}

// Tests the glyphs rather than the line box, so the empty rows above and below the letters may lie
// over the frame's lines.
void frame_faults(const drawn_text& frame, const drawn_text& t, const std::string& caption,
                  std::vector<std::string>& out) {
    if (t.text.isEmpty() || !held_by(frame, t)) {
        return;
    }
    if (!frame_inside(frame).contains(t.glyphs)) {
        out.push_back(caption + ": " + name(t) + " at " + where(t.glyphs) + " touches the frame " +
                      name(frame) + " inside " + where(frame_inside(frame)));
    }
}

}  // namespace

// Looks at the dialog's direct children, in their order. An unknown handle gives an empty list,
// and so does a dialog that is not shown, because isVisible() is false for the children of a
// hidden parent.
std::vector<drawn_text> drawn_texts(hwnd dialog) {
    std::vector<drawn_text> texts;
    const window_record* d = find_window(dialog);
    if (d == nullptr) {
        return texts;
    }
    for (hwnd child : d->children) {
        const window_record* r = find_window(child);
        QWidget* w = widget_of(child);
        drawn_text t;
        if (r && w && w->isVisible() && measure(*r, *w, t)) {
            texts.push_back(t);
        }
    }
    return texts;
}

std::vector<std::string> layout_faults(hwnd dialog) {
    std::vector<std::string> faults;
    const std::string caption = get_window_text(dialog);
    const std::vector<drawn_text> texts = drawn_texts(dialog);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        fit_faults(texts[i], caption, faults);
        // The neighbour test gives the same answer either way round, so a pair is visited once and
        // reported once.
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            neighbour_faults(texts[i], texts[j], caption, faults);
        }
        if (texts[i].frame) {
            const QRect caption_ink = texts[i].ink;
            // The caption has to stop min_gap short of the inside's right edge: with the inside
            // ending at column 106, its last column may be 103.
            if (!texts[i].text.isEmpty() &&
                caption_ink.right() > frame_inside(texts[i]).right() - min_gap) {
                faults.push_back(caption + ": the caption of frame " + name(texts[i]) + " at " +
                                 where(caption_ink) + " reaches its right side");
            }
            // Goes through the whole list again, not just the later entries, because a frame may
            // come before or after the texts it holds.
            for (const drawn_text& t : texts) {
                frame_faults(texts[i], t, caption, faults);
            }
        }
    }
    return faults;
}
