// SPDX-License-Identifier: GPL-3.0-or-later
// Set-up of the Qt host tests that run the whole program on live input: a
// settings folder of the test's own, a fresh program state, a main window
// not drawn, and the two loops run as the program's own loop runs them.
#pragma once

#include <QTemporaryDir>

#include "qt_support.h"

class qt_live_test : public qt_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs both loops as the program's own loop would, for at most `ms`.
    void run_for(int ms);

    QTemporaryDir config;
};
