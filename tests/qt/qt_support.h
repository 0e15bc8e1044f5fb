// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the Qt host tests: one QApplication for the whole program
// (on the offscreen platform unless the environment names another), a fresh
// model and a fresh Qt host for every test, and helpers to pump both loops.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <memory>

#include "platform/platform.h"
#include "qt/qt_host.h"

void ensure_qt_application();

class qt_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Dispatches every queued model message and runs Qt's pending events, until
    // neither has anything left (bounded, so a fault cannot hang the test).
    void settle();

    qt_host& host() { return *host_; }
    QWidget* widget(hwnd window) { return host_->widget_for(window); }
    QWidget* control(hwnd dialog, int id) { return widget(get_dlg_item(dialog, id)); }

private:
    std::unique_ptr<qt_host> host_;
};

// Counts the pixels of an image for which the test holds.
template <typename Test>
int count_pixels(const QImage& image, Test test) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixelColor(x, y))) {
                ++n;
            }
        }
    }
    return n;
}
