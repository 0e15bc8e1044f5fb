// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_paint_surface.h"

#include <QFontMetrics>
#include <algorithm>
#include <unordered_map>

#include "platform/messages.h"
#include "qt/qt_laid_out_text.h"
#include "qt/qt_text.h"

namespace {

Qt::Alignment alignment_of(unsigned flags) {
    Qt::Alignment a = Qt::AlignLeft;
    if (flags & DT_CENTER) {
        a = Qt::AlignHCenter;
    } else if (flags & DT_RIGHT) {
        a = Qt::AlignRight;
    }
    // Vertical placement only means something for a single line.
    if ((flags & DT_SINGLELINE) && (flags & DT_VCENTER)) {
        a |= Qt::AlignVCenter;
    } else if ((flags & DT_SINGLELINE) && (flags & DT_BOTTOM)) {
        a |= Qt::AlignBottom;
    } else {
        a |= Qt::AlignTop;
    }
    return a;
}

}  // namespace

namespace {

// The buffers of the surface that went last, kept for the next with the room
// they grew to: a long curve's paint would otherwise grow its list of lines
// from nothing every time.
std::vector<QLine> spare_lines;
std::vector<qt_paint_surface::pending_text> spare_texts;

}  // namespace

qt_paint_surface::qt_paint_surface(QPainter& painter, const QFont& font)
    : painter_(painter), font_(font), font_metrics_(font_) {
    lines_.swap(spare_lines);
    texts_.swap(spare_texts);
    painter_.setFont(font_);
    painter_.setPen(QPen(Qt::black, 1));
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

// Asking a font for its metrics costs more than drawing a long curve's
// lines, and a font's metrics do not change: those of the font asked last
// are kept (painting is done on the one GUI thread).
text_metrics qt_paint_surface::metrics() const {
    static QFont last_font;
    static text_metrics last;
    static bool known = false;
    if (known && last_font == font_) {
        return last;
    }
    const QFontMetrics& m = font_metrics_;
    last.height = m.height();
    last.external_leading = std::max(0, m.leading());
    last.average_width = std::max(1, m.averageCharWidth());
    last_font = font_;
    known = true;
    return last;
}

qt_paint_surface::~qt_paint_surface() {
    draw_pending();
    spare_lines.swap(lines_);
    spare_texts.swap(texts_);
}

void qt_paint_surface::draw_pending() {
    if (!lines_.empty()) {
        painter_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
        lines_.clear();
    }
    pen_on_last_line_ = false;
    for (const pending_text& t : texts_) {
        draw_laid_out_text(painter_, t.area, t.flags, t.text);
    }
    texts_.clear();
}

void qt_paint_surface::fill_background(const rect& area) {
    draw_pending();
    painter_.fillRect(QRect(area.left, area.top, area.width(), area.height()), Qt::white);
}

void qt_paint_surface::move_to(int x, int y) {
    const QPoint to(x, y);
    if (to != pen_) {
        pen_on_last_line_ = false;
    }
    pen_ = to;
}

// A line of no length draws nothing. A vertical line that goes on from a
// vertical line in the same column widens it: the pen stands inside it, so
// the two cover one unbroken run of pixels.
void qt_paint_surface::line_to(int x, int y) {
    const QPoint to(x, y);
    if (to == pen_) {
        return;
    }
    if (pen_on_last_line_ && to.x() == pen_.x() && !lines_.empty() && lines_.back().dx() == 0 &&
        lines_.back().x1() == to.x()) {
        QLine& run = lines_.back();
        const int low = std::min({run.y1(), run.y2(), to.y()});
        const int high = std::max({run.y1(), run.y2(), to.y()});
        run = QLine(to.x(), low, to.x(), high);
    } else {
        lines_.emplace_back(pen_, to);
    }
    pen_ = to;
    pen_on_last_line_ = true;
}

void qt_paint_surface::draw_text(const std::string& text, const rect& area, unsigned flags) {
    const QRect r(area.left, area.top, area.width(), area.height());
    int qt_flags = static_cast<int>(alignment_of(flags)) | Qt::TextDontClip;
    if (flags & DT_SINGLELINE) {
        qt_flags |= Qt::TextSingleLine;
    }
    texts_.push_back({r, qt_flags, from_1252(text)});
}

// A paint measures the same few texts each time (a graph's orbit labels),
// and measuring one shapes it: the widths in the font measured last are kept.
int qt_paint_surface::text_width(const std::string& text) const {
    constexpr std::size_t MAX_KEPT = 1024;
    static QFont kept_font;
    static std::unordered_map<std::string, int> kept;
    if (!(kept_font == font_) || kept.size() >= MAX_KEPT) {
        kept.clear();
        kept_font = font_;
    }
    const auto found = kept.find(text);
    if (found != kept.end()) {
        return found->second;
    }
    const int width = font_metrics_.horizontalAdvance(from_1252(text));
    kept.emplace(text, width);
    return width;
}
