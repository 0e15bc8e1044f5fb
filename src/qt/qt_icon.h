// SPDX-License-Identifier: GPL-3.0-or-later
// The application icon, drawn by the program: a ground-station dish on its
// mount, aimed up-right at a small spacecraft, with a signal arc between them.
#pragma once

#include <QIcon>
#include <QPainter>

void draw_zanvik_icon(QPainter& painter, int size);
// The icon at 16, 32 and 48 pixels.
QIcon zanvik_icon();
