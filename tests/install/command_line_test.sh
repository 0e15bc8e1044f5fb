#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The three programs' command lines as people expect them of a Debian tool:
# "-" for standard output, a closed pipe ends quietly, a full device is an
# error, attached short-option values, "--", usage errors exit with 2, and
# --version names the licence.
#   command_line_test.sh BIN_DIR
set -uo pipefail
bin="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/zanvik-cli.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
export XDG_CONFIG_HOME="$work/config"
decode="$bin/zanvik-decode"
"$bin/zanvik-modem" --out log.DAT --blocks 3000 >/dev/null || { fail "no log made"; exit 1; }

# "-o -" is standard output, "-oFILE" an attached value; neither makes a "-".
"$decode" log.DAT >expected.csv
"$decode" log.DAT -o - >dash.csv
cmp -s expected.csv dash.csv || fail "-o - did not write to standard output"
[ ! -e ./- ] || fail "-o - made a file named -"
"$decode" log.DAT -oattached.csv && cmp -s expected.csv attached.csv || fail "-oFILE"
"$decode" -- log.DAT >ended.csv && cmp -s expected.csv ended.csv || fail "zanvik-decode -- FILE"

# zanvik-decode alone (zanvik-tools without the viewer) says what --png needs.
mkdir tools-only && cp "$decode" tools-only/
tools-only/zanvik-decode log.DAT --graph Spin --png x.png 2>png.err
status=$?
[ "$status" -eq 1 ] && grep -q "needs zanvik-decode-pictures" png.err ||
  fail "--png without the picture program: status $status, $(cat png.err)"
[ ! -e x.png ] || fail "--png without the picture program made a file"
# And what the archive and the network need, when its other helper is missing.
tools-only/zanvik-decode --archive log.DAT 2>services.err
status=$?
[ "$status" -eq 1 ] && grep -q "needs zanvik-decode-services" services.err ||
  fail "--archive without the services program: status $status, $(cat services.err)"

# A reader that stops early: quiet, and a status of 0 or 141 (SIGPIPE).
for args in "log.DAT" "log.DAT --format jsonl" "log.DAT --graph Spin"; do
  # shellcheck disable=SC2086
  "$decode" $args 2>pipe.err | head -1 >/dev/null
  status=${PIPESTATUS[0]}
  { [ "$status" -eq 0 ] || [ "$status" -eq 141 ]; } || fail "zanvik-decode $args | head: status $status"
  [ ! -s pipe.err ] || fail "zanvik-decode $args | head said: $(cat pipe.err)"
done

# Into a full device: one line naming the failure, status 1.
full_device_cases=(
  "zanvik --help" "zanvik --version"
  "zanvik-decode --help" "zanvik-decode --version" "zanvik-decode --list-ports"
  "zanvik-modem --help" "zanvik-modem --version"
)
for command in "${full_device_cases[@]}"; do
  read -r -a words <<<"$command"
  "${no_display[@]}" "$bin/${words[0]}" "${words[@]:1}" >/dev/full 2>full.err
  status=$?
  [ "$status" -eq 1 ] || fail "$command >/dev/full: status $status"
  grep -q "^${words[0]}: cannot write the output: No space left on device$" full.err ||
    fail "$command >/dev/full said: $(cat full.err)"
done

# Usage errors: status 2 and one line, in every program.
usage_cases=(
  "zanvik-decode log.DAT --publish http://x"
  "zanvik-decode log.DAT --types="
  "zanvik-decode log.DAT --publish mqtt://h/p --station a/b"
  "zanvik-decode --collect mqtt://h/# --log m.DAT"
  "zanvik-decode --live COM2 --speed 0"
  "zanvik-modem --baud x"
  "zanvik-modem -- extra"
  "zanvik --bogus"
)
for command in "${usage_cases[@]}"; do
  read -r -a words <<<"$command"
  "${no_display[@]}" "$bin/${words[0]}" "${words[@]:1}" >usage.out 2>usage.err
  status=$?
  [ "$status" -eq 2 ] || fail "$command: status $status, not 2"
  [ "$(wc -l <usage.err)" -eq 1 ] || fail "$command: not one line: $(cat usage.err)"
done

# "--" ends the options of all three.
for program in zanvik zanvik-decode zanvik-modem; do
  version="$("${no_display[@]}" "$bin/$program" --version --)" || fail "$program --version --"
  head -1 <<<"$version" | grep -qx "$program 1.0.0" || fail "$program --version: $version"
  grep -q "GPL-3.0-or-later" <<<"$version" || fail "$program --version names no licence"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures command-line checks failed" >&2
  exit 1
fi
echo "command-line checks passed"
