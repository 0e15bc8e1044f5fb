#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Qt's own file and print dialogs on a real X display
# (Xvfb with openbox), each held open for seconds during a pseudo-terminal
# stream at 38400 baud: the Qt host tests that check that the log equals what
# was sent, run on the xcb platform instead of the offscreen one.
# Usage: live_qt_dialogs.sh BIN_DIR
set -uo pipefail

bin="$1"
test_name=live_qt_dialogs
. "$(dirname "$0")/desktop_session.sh"

QT_QPA_PLATFORM=xcb "$bin/test_qt" --gtest_filter='held_open/*save_as:held_open/*print' >"$work/test_qt.log" 2>&1
grep -E '^\[ +(OK|FAILED) +\]' "$work/test_qt.log"
# Judged by the tests' own results: under a sanitizer the libraries of the X
# display may leave reports of their own at exit.
if grep -qE '^\[ +FAILED +\]' "$work/test_qt.log" || ! grep -qE '^\[ +PASSED +\] 2 tests' "$work/test_qt.log"; then
  grep -B2 -A8 'Failure' "$work/test_qt.log" | head -60
  fail "the dialogs lost input on $DISPLAY"
fi
passed=$(grep -cE '^\[ +OK +\]' "$work/test_qt.log")
echo "$passed passed, 0 failed"
