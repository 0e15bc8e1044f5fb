#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Trend window in the desktop program under Xvfb with openbox, driven
# with xdotool: a pass back-filled into the archive, the control panel's
# "Trend" box opens the window on it, the mouse wheel zooms in and a dragged
# rectangle zooms further, a right-button drag pans, "&Channel" "&Choose..."
# opens the list of channels and the span, and the viewer lives on. The
# screen is kept as trend_window.png and, with the dialog open,
# trend_choice.png in BIN_DIR/../ when ImageMagick is there.
# Usage: trend_window.sh BIN_DIR
set -uo pipefail

bin=$(realpath "$1")
test_name=trend_window
. "$(dirname "$0")/desktop_session.sh"

"$bin/zanvik-modem" --out "$work/T260101.DAT" --blocks 1600 --baud 38400 --pause-ms 416 \
  --flip-every 40 --start-time 1767229200 >/dev/null || fail "zanvik-modem failed"
mkdir -p "$work/data/zanvik" "$work/config/zanvik"
"$bin/zanvik-decode" --archive "$work/data/zanvik/archive.sqlite" --station north \
  "$work/T260101.DAT" >/dev/null || fail "the back-fill failed"
printf '[Ports]\nCOM2=%s/no-modem\n' "$work" >"$work/config/zanvik/ZANVIK.INI"

(cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb exec "$bin/zanvik" 2>"$work/viewer.err") &
viewer=$!
pids+=("$viewer")
box=$(wait_window "^COM Port Error$" 300) || fail "no port message: $(cat "$work/viewer.err")"
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
panel=$(wait_window "^Zanvik" 300) || fail "the control panel did not appear"
sleep 0.5
# The "Trend" box, by its offset in the panel's client area (system font).
xdotool mousemove --window "$panel" 18 400 click 1
trend=$(wait_window "^ZANVIK - Trend$" 100) || fail "the Trend window did not open"
xdotool windowsize "$trend" 900 420
sleep 0.5
# A notch of the wheel in the plot's middle, then a rectangle over its left half.
xdotool mousemove --window "$trend" 450 200 click 4
sleep 0.3
xdotool mousemove --window "$trend" 120 150 mousedown 1 mousemove --window "$trend" 400 250 mouseup 1
sleep 0.3
# A drag with the right button pans a little back in time.
xdotool mousemove --window "$trend" 300 200 mousedown 3 mousemove --window "$trend" 360 200 mouseup 3
sleep 0.3
xdotool mousemove --window "$trend" 260 200
sleep 0.5
kill -0 "$viewer" 2>/dev/null || fail "the viewer ended: $(cat "$work/viewer.err")"
screenshot() {
  if command -v import >/dev/null; then
    import -window root "$bin/../$1" 2>/dev/null || true
  elif command -v convert >/dev/null; then
    convert x:root "$bin/../$1" 2>/dev/null || true
  fi
}
screenshot trend_window.png
# "&Channel", "&Choose...": the list of every channel and the typed span.
xdotool windowactivate --sync "$trend" key alt+c 2>/dev/null
sleep 0.3
xdotool key c
choice=$(wait_window "^Trend Channel and Span$" 100) || fail "the channel and span dialog did not open"
sleep 0.5
screenshot trend_choice.png
xdotool windowactivate --sync "$choice" key Escape 2>/dev/null || xdotool key Escape
sleep 0.3
kill -0 "$viewer" 2>/dev/null || fail "the viewer ended: $(cat "$work/viewer.err")"
echo "1 passed, 0 failed"
