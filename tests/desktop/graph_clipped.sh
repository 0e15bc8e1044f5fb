#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The graph window in the desktop program under Xvfb with openbox, driven
# with xdotool as a user would: "Playback" opens a pass through Select File,
# the Playback window's "Graph" opens the graph, "&Graph" "&Load" chooses
# "Temp - Pan 1" and "Auto &Scale" turns to the fixed scale of 0 to 25, below
# which the pass dips. On the screen the stretch below the scale runs apart
# from the axis, on a line of its own three rows beneath it, and the curve's
# last columns and the end label keep clear of the window's right edge. The
# screen is kept as graph_clipped.png in BIN_DIR/../.
# Usage: graph_clipped.sh BIN_DIR
set -uo pipefail

bin=$(realpath "$1")
test_name=graph_clipped
for tool in import convert xwininfo; do
  command -v "$tool" >/dev/null || { echo "$test_name: $tool is missing"; exit 1; }
done
. "$(dirname "$0")/desktop_session.sh"

# A pass of 1,000 housekeeping blocks a minute apart, more steps than the
# window has columns, whose "Temp - Pan 1" byte (offset 418) runs from raw
# 100 (-11.7 degrees) to 150 and back, below 0 degrees for 40 % of the time;
# the orbit (486-487) steps up every 300 blocks. Written with the shell's
# own printf: NUL bytes as "\0", the others as octal escapes.
nuls() { printf "${zeros:0:$((2 * $1))}"; }
zeros=$(printf '\\0%.0s' $(seq 417))
byte() { local o; printf -v o '%03o' "$1"; printf "\\$o"; }
for i in $(seq 0 999); do
  d=$((i % 100 - 50))
  printf Q; nuls 417; byte $((100 + ${d#-})); nuls 66
  byte $((i % 256)); byte $((16 + i / 300)); byte 2; byte 0
  byte $((i % 60)); byte $((i / 60 % 60)); byte $((i / 3600)); byte 124; byte 68; nuls 18
done >"$work/T260101.DAT"
[ "$(stat -c %s "$work/T260101.DAT")" -eq 512000 ] || fail "the pass is not 1,000 blocks"
mkdir -p "$work/config/zanvik"
printf '[Ports]\nCOM2=%s/no-modem\n' "$work" >"$work/config/zanvik/ZANVIK.INI"

(cd "$work" && XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb exec "$bin/zanvik" 2>"$work/viewer.err") &
viewer=$!
pids+=("$viewer")
box=$(wait_window "^COM Port Error$" 300) || fail "no port message: $(cat "$work/viewer.err")"
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
panel=$(wait_window "^Zanvik" 300) || fail "the control panel did not appear"
sleep 0.5
# The "Playback" box, by its offset in the panel's client area (system font).
xdotool mousemove --window "$panel" 18 360 click 1
select=$(wait_window "^Select File$" 100) || fail "Select File did not open"
xdotool windowactivate --sync "$select" type T260101.DAT
xdotool key Return
playback=$(wait_window "^Playback$" 100) || fail "the Playback window did not open"
sleep 0.5
xdotool mousemove --window "$playback" 238 42 click 1  # "Graph"
graph=$(wait_window "^ZANVIK - Graph$" 100) || fail "the graph window did not open"
xdotool windowsize "$graph" 640 420
sleep 0.5
xdotool windowactivate --sync "$graph" key alt+g 2>/dev/null
sleep 0.3
xdotool key l
dialog=$(wait_window "^Select Graph$" 100) || fail "Select Graph did not open"
xdotool windowactivate --sync "$dialog" 2>/dev/null
# "Temp - Pan 1" is the 19th entry; the list has the focus on the first.
for _ in $(seq 18); do xdotool key Down; done
xdotool key Return
sleep 1
xdotool windowactivate --sync "$graph" key alt+g 2>/dev/null
sleep 0.3
xdotool key s  # "Auto &Scale": off
sleep 1
kill -0 "$viewer" 2>/dev/null || fail "the viewer ended: $(cat "$work/viewer.err")"

shot="$bin/../graph_clipped.png"
# Where the window lies on the screen (xdotool counts the frame in).
read -r X Y WIDTH HEIGHT < <(xwininfo -id "$graph" |
  awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
       /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}')
dark_in_row() { sed -n "$(($1 + 1))p" "$work/rows.txt" | tr -cd 1 | wc -c; }
# Takes the screen and judges the graph window on it; `why` tells what is amiss.
judge_screen() {
  import -window root "$shot" 2>/dev/null || { why="no screenshot"; return 1; }
  # The window as rows of 1 (dark) and 0 (light), one line a row.
  convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -colorspace gray -threshold 40% \
    -compress none pbm:- | tail -n +3 | tr -d ' \n' | fold -w "$WIDTH" >"$work/rows.txt"
  # The axis is the row with the most dark pixels.
  read -r axis most < <(awk '{ n = gsub(/1/, "") } n > most { most = n; axis = NR - 1 }
                             END { print axis + 0, most + 0 }' "$work/rows.txt")
  [ "$most" -gt $((WIDTH / 2)) ] || { why="no axis in the graph window (longest row $most pixels)"; return 1; }
  below=$(dark_in_row $((axis + 3)))
  gap=$(dark_in_row $((axis + 1)))
  [ "$below" -gt 15 ] || { why="no mark of the stretch below the scale ($below pixels at axis + 3)"; return 1; }
  [ "$gap" -lt $((below / 2)) ] || { why="the mark is not apart from the axis ($gap pixels at axis + 1)"; return 1; }
  right=$(cut -c "$((WIDTH - 2))-$WIDTH" "$work/rows.txt" | tr -cd 1 | wc -c)
  [ "$right" -eq 0 ] || { why="$right dark pixels in the window's last three columns"; return 1; }
}
# A slow machine (or a sanitizer build) may take a while to repaint.
judged=no
for _ in $(seq 20); do
  judge_screen && { judged=yes; break; }
  sleep 0.5
done
[ "$judged" = yes ] || fail "$why"
echo "axis at row $axis of the window: $most dark pixels, $below at axis + 3, $gap at axis + 1"
echo "1 passed, 0 failed"
