#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A logout ends the desktop program with SIGTERM: it closes as the user's
# close does and writes where the control panel was left to ZANVIK.INI.
# Under Xvfb with openbox, driven with xdotool.
# Usage: term_saves_positions.sh BIN_DIR
set -uo pipefail

bin=$(realpath "$1")
test_name=term_saves_positions
. "$(dirname "$0")/desktop_session.sh"

where() { xdotool getwindowgeometry --shell "$1" | awk -F= '/^[XY]=/ {printf "%s ", $2}'; }
setting() { grep -E "^$1=" "$work/config/zanvik/ZANVIK.INI" | cut -d= -f2; }

# COM2 names no device: the start shows "COM Port Error" first.
mkdir -p "$work/config/zanvik"
printf '[Ports]\nCOM2=%s/no-modem\n' "$work" >"$work/config/zanvik/ZANVIK.INI"
(cd "$work" && XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb exec "$bin/zanvik" 2>>"$work/viewer.err") &
viewer=$!
pids+=("$viewer")
box=$(wait_window "^COM Port Error$" 300) || fail "no port message"
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
panel=$(wait_window '^Zanvik' 300) || fail "the control panel did not appear"
sleep 0.5
before=$(where "$panel")
xdotool windowmove "$panel" 300 200
for _ in $(seq 100); do
  [ "$(where "$panel")" != "$before" ] && break
  sleep 0.1
done
sleep 0.5

kill -TERM "$viewer"
for _ in $(seq 100); do kill -0 "$viewer" 2>/dev/null || break; sleep 0.1; done
kill -0 "$viewer" 2>/dev/null && fail "SIGTERM did not end the run"
wait "$viewer"
status=$?
# 143 is death by the signal itself; a sanitizer's report at exit may make it 1.
[ "$status" -ne 143 ] || fail "SIGTERM killed the run instead of closing it"
got="$(setting 'Main Left'),$(setting 'Main Top')"
[ "$got" = "300,200" ] || fail "SIGTERM saved Main as '$got', not 300,200"
echo "term_saves_positions: SIGTERM saved the panel's place as a close does"
echo "1 passed, 0 failed"
