#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop program as a user runs it: under Xvfb with openbox, on the
# pseudo-terminal of zanvik-modem streaming at 38400 baud. The user starts
# "Log Input", then asks for the playback of a file that does not exist and
# leaves the "File Error" message box open for 20 s while the blocks keep
# coming. Afterwards no block is missing from the log: every block the modem
# sent after logging started is there, whole and with a good CRC.
# Usage: live_message_box.sh BIN_DIR
set -uo pipefail

bin="$1"
blocks=120
test_name=live_message_box
. "$(dirname "$0")/desktop_session.sh"

# The modem is stopped as soon as it names its terminal (its first byte is
# due 20 ms later) and goes on once logging runs, so that every block it
# sends belongs in the log. A block every 234 ms: over 40 kB arrive while the
# box is open, far more than the terminal's own buffer holds.
# The modem runs in a session of its own: stopped in the script's process
# group, the kernel could hang it up (SIGHUP) whenever that group is left
# orphaned by a process of the script ending.
mkfifo "$work/modem.fifo"
setsid "$bin/zanvik-modem" --baud 38400 --pause-ms 100 --blocks "$blocks" >"$work/modem.fifo" 2>&1 &
modem=$!
pids+=("$modem")
exec 4<"$work/modem.fifo"
read -r -t 30 pty <&4 || fail "zanvik-modem gave no terminal"
kill -STOP "$modem"
# Keeps the modem's output drained, so that it never waits on the pipe.
cat <&4 >/dev/null &
pids+=($!)

mkdir -p "$work/config/zanvik"
printf '[COM]\nPort=2\nSpeed=38400\nModem=514\n[Ports]\nCOM2=%s\n' "$pty" \
  >"$work/config/zanvik/ZANVIK.INI"
(cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb exec "$bin/zanvik" 2>"$work/viewer.err") &
viewer=$!
pids+=("$viewer")
panel=$(wait_window "^Zanvik" 300) || fail "the control panel did not appear on $DISPLAY: $(grep -v XDG_RUNTIME_DIR "$work/viewer.err"; kill -0 $viewer && echo alive; for w in $(xdotool search --name . 2>/dev/null); do echo "$w=$(xdotool getwindowname $w 2>/dev/null)"; done)"
sleep 1

# Offsets in the panel's client area (system font, Fusion style).
click() { xdotool mousemove --window "$panel" "$1" "$2" click 1; }

click 18 96  # Log Input: the file selection proposes the day's file
wait_window '^Select File$' 100 >/dev/null || fail "Log Input showed no file selection"
xdotool key Return
wait_window '^Logging$' 100 >/dev/null || fail "logging did not start"
kill -CONT "$modem"
sleep 3

click 18 360  # Playback: a file that is not there
wait_window '^Select File$' 100 >/dev/null || fail "Playback showed no file selection"
xdotool type --delay 20 "missing.DAT"
xdotool key Return
box=$(wait_window '^File Error$' 100) || fail "no message box"
sleep 20
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
sleep 1
xdotool search --onlyvisible --name '^File Error$' >/dev/null 2>&1 && fail "the box stayed open"

for _ in $(seq 900); do kill -0 "$modem" 2>/dev/null || break; sleep 0.1; done
kill -0 "$modem" 2>/dev/null && fail "the modem did not finish"
sleep 2

log=$(find "$work" -maxdepth 1 -name 'T*.DAT' | head -1)
[ -n "$log" ] || fail "no log file"
size=$(stat -c %s "$log")
logged=$((size / 512))
[ $((size % 512)) -eq 0 ] || fail "the log is not whole blocks ($size bytes)"
[ "$logged" -eq "$blocks" ] || fail "$logged of $blocks blocks logged"
failed=$(od -An -tu1 -w512 -v "$log" | awk '$1 >= 128' | wc -l)
[ "$failed" -eq 0 ] || fail "$failed logged blocks failed their CRC (misaligned input)"
echo "live_message_box: $logged of $blocks blocks logged with a message box open for 20 s"
echo "1 passed, 0 failed"
