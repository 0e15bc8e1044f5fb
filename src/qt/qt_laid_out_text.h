// SPDX-License-Identifier: GPL-3.0-or-later
// Texts drawn in a rectangle as QPainter::drawText(rect, flags, text) draws
// them, pixel for pixel, with their layout kept from one paint to the next.
//
// Laying a text out (shaping its glyphs, breaking its line) costs more than
// drawing it, and a window paints the same few labels every time. The texts
// laid out last in the painter's font are kept; one is placed in its
// rectangle the way drawText places a line and drawn by the same QTextLine
// code. A text that drawText would treat specially (line breaks, tabs,
// mnemonics, length variants, no text) or a painter that lays out right to
// left is handed to drawText itself.
#pragma once

#include <QPainter>
#include <QRect>
#include <QString>

// flags: Qt::Alignment and Qt::TextFlag values, as drawText takes them.
void draw_laid_out_text(QPainter& painter, const QRect& area, int flags, const QString& text);
