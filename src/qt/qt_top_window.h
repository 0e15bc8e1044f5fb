// SPDX-License-Identifier: GPL-3.0-or-later
// The widget of a top-level window: an optional menu bar over a client area.
// The client area holds the control widgets of a dialog, or is painted by the
// window's procedure through a paint surface (owner-drawn windows). Every
// event of the frame becomes a user action: moves, resizes, the close box,
// minimising and restoring, Enter and Escape, and files dropped on it.
#pragma once

#include <QMenuBar>
#include <QWidget>

#include "platform/window.h"

class client_area : public QWidget {
public:
    client_area(hwnd window, bool owner_drawn, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The mouse of an owner-drawn window, as user actions.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    hwnd window_;
    bool owner_drawn_;
};

class top_window : public QWidget {
public:
    explicit top_window(const window_record& record);

    hwnd handle() const { return window_; }
    client_area* client() const { return client_; }
    // Shows the record's menu: builds it the first time, then updates the marks.
    void apply_menu(const window_record& record);
    // Places the frame at the record's bounds (outer frame on screen).
    void apply_geometry(const window_record& record);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab: the model moves a dialog's focus (user::press_tab).
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void add_menu_items(QWidget* into, const std::vector<menu_item>& items);

    hwnd window_;
    client_area* client_;
    QMenuBar* menu_bar_ = nullptr;
};

// The height of the menu bar of windows that have a menu.
int menu_bar_height();
