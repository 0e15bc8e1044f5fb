# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the desktop tests: a work directory, clean-up of every process
# they start, and a display of their own under Xvfb with openbox running.
# The sourcing script sets `test_name` first; it gets `work`, `pids` (add
# each process started), `fail` and `wait_window`, and DISPLAY exported.

for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "$test_name: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  # A stopped process is woken first, so that it can end.
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$test_name: $*"
  echo "0 passed, 1 failed"
  exit 1
}

# Waits up to $2 tenths of a second for a visible window named $1; prints its id.
wait_window() {
  local id=""
  for _ in $(seq "$2"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Xvfb picks a free display itself and tells its number.
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
pids+=($!)
read -r -t 30 display <&3 || fail "Xvfb did not start"
export DISPLAY=":$display"
XDG_CACHE_HOME="$work/cache" openbox >/dev/null 2>&1 &  # its log, not in the user's home
pids+=($!)
# A window mapped while the window manager is still starting may never be
# shown: wait until it has announced itself on the root window.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
