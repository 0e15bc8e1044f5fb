#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop program under Xvfb with openbox, driven with xdotool: where the
# user leaves the control panel and the Options window is written to
# ZANVIK.INI at exit, and the next runs open them there again, to the pixel,
# without creeping by the window manager's frame. The first run, without
# saved places, sets Options out beside the panel, clear of it.
# Usage: saved_positions.sh BIN_DIR
set -uo pipefail

bin=$(realpath "$1")
test_name=saved_positions
. "$(dirname "$0")/desktop_session.sh"

# Where the window's client area lies on the screen, as "x y".
where() { xdotool getwindowgeometry --shell "$1" | awk -F= '/^[XY]=/ {printf "%s ", $2}'; }
width() { xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH=/ {print $2}'; }
# Moves window $1 to $2,$3 and waits until it has gone there.
move_to() {
  local before
  before=$(where "$1")
  xdotool windowmove "$1" "$2" "$3"
  for _ in $(seq 100); do
    [ "$(where "$1")" != "$before" ] && { sleep 0.3; return 0; }
    sleep 0.1
  done
  fail "window $1 did not move to $2,$3"
}
setting() { grep -E "^$1=" "$work/config/zanvik/ZANVIK.INI" | cut -d= -f2; }

# COM2 names no device, so every start shows "COM Port Error" first.
mkdir -p "$work/config/zanvik"
printf '[Ports]\nCOM2=%s/no-modem\n' "$work" >"$work/config/zanvik/ZANVIK.INI"

viewer=""
start_viewer() {
  (cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb exec "$bin/zanvik" 2>>"$work/viewer.err") &
  viewer=$!
  pids+=("$viewer")
  local box
  box=$(wait_window "^COM Port Error$" 300) || fail "run $1: no port message"
  xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
  panel=$(wait_window '^Zanvik' 300) || fail "run $1: the control panel did not appear"
  sleep 0.5
}
open_options() {
  xdotool mousemove --window "$panel" 18 380 click 1  # the "Options" box
  options=$(wait_window '^Options$' 100) || fail "run $1: Options did not open"
  sleep 0.5
}
stop_viewer() {
  xdotool windowactivate --sync "$panel" 2>/dev/null
  xdotool key alt+F4
  for _ in $(seq 100); do kill -0 "$viewer" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$viewer" 2>/dev/null && fail "run $1: closing the panel did not end the run"
}
expect_saved() {
  local got
  got="$(setting 'Main Left'),$(setting 'Main Top') $(setting 'Option Left'),$(setting 'Option Top')"
  [ "$got" = "300,200 500,400" ] || fail "run $1 saved Main and Option as $got, not 300,200 500,400"
}

# Run 1: Options opens to the right of the panel, at its top; the user moves
# both and closes the panel.
start_viewer 1
read -r px py <<<"$(where "$panel")"
open_options 1
read -r ox oy <<<"$(where "$options")"
[ "$ox" -gt $((px + $(width "$panel"))) ] && [ "$oy" -ge "$py" ] ||
  fail "Options opened at $ox,$oy, over the panel at $px,$py"
move_to "$panel" 300 200
move_to "$options" 500 400
panel_at=$(where "$panel")
options_at=$(where "$options")
stop_viewer 1
expect_saved 1

# Runs 2 and 3: both come back where they were left, and stay there.
for run in 2 3; do
  start_viewer "$run"
  [ "$(where "$panel")" = "$panel_at" ] || fail "run $run: panel at $(where "$panel"), left at $panel_at"
  open_options "$run"
  [ "$(where "$options")" = "$options_at" ] ||
    fail "run $run: Options at $(where "$options"), left at $options_at"
  stop_viewer "$run"
  expect_saved "$run"
done
echo "saved_positions: the panel and Options came back to their places in two later runs"
echo "1 passed, 0 failed"
