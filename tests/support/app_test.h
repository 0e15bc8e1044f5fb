// SPDX-License-Identifier: GPL-3.0-or-later
// The one fixture every application test starts from: the whole program state
// fresh before each test and cleared after it (reset_app_state). Fixtures of
// their own derive from it and call its SetUp and TearDown first.
#pragma once

#include <gtest/gtest.h>

#include "shell/app_state.h"

class app_test : public ::testing::Test {
protected:
    void SetUp() override { reset_app_state(); }
    void TearDown() override { reset_app_state(); }
};
