#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what was installed:
# the programs run from there, the desktop entry and the metainfo validate,
# the icons have their sizes, and every man page renders without warnings
# and names every option of its program's --help.
#   install_test.sh CMAKE BUILD_DIR
set -uo pipefail
cmake_program="$1"
build="$2"

prefix="$(mktemp -d "${TMPDIR:-/tmp}/zanvik-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! "$cmake_program" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log" >&2
  rm -f "$prefix.log"
  fail "cmake --install"
  exit 1
fi
rm -f "$prefix.log"

app_id=org.zanvik.Zanvik
share="$prefix/share"
for file in bin/zanvik bin/zanvik-decode bin/zanvik-modem \
  "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
  share/icons/hicolor/scalable/apps/zanvik.svg; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done

# No display is needed to ask the programs who they are.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
for program in zanvik zanvik-decode zanvik-modem; do
  version="$("${no_display[@]}" "$prefix/bin/$program" --version 2>&1 | head -1)"
  [ "$version" = "$program 1.0.0" ] || fail "$program --version printed '$version'"
done
"${no_display[@]}" "$prefix/bin/zanvik" --no-such-option >/dev/null 2>"$prefix/err"
status=$?
[ "$status" -eq 2 ] || fail "zanvik --no-such-option exited with $status, not 2"
[ "$(wc -l <"$prefix/err")" -eq 1 ] || fail "zanvik --no-such-option: not one line: $(cat "$prefix/err")"

desktop-file-validate "$share/applications/$app_id.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Science;Engineering;' "$share/applications/$app_id.desktop" ||
  fail "the desktop entry's categories"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" >"$prefix/as.log" 2>&1 ||
  { cat "$prefix/as.log" >&2; fail "appstreamcli validate"; }

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() {
  local b
  read -r -a b < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}
for size in 16 22 24 32 48 64 128 256; do
  icon="$share/icons/hicolor/${size}x${size}/apps/zanvik.png"
  if [ ! -s "$icon" ]; then
    fail "no ${size}x${size} icon"
  elif [ "$(png_size "$icon")" != "${size}x${size}" ]; then
    fail "the ${size}x${size} icon is $(png_size "$icon")"
  fi
done

# The options of a --help text: words that start with "-" after a blank,
# a comma or a line start.
help_options() {
  grep -oE '(^|[[:space:],])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[[:space:],]//' | sort -u
}
for program in zanvik zanvik-decode zanvik-modem; do
  page="$share/man/man1/$program.1.gz"
  if [ ! -s "$page" ]; then
    fail "no man page for $program"
    continue
  fi
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man $program warns: $warnings"
  rendered="$(LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)"
  [ -n "$rendered" ] || fail "man $program renders nothing"
  options="$("${no_display[@]}" "$prefix/bin/$program" --help | help_options)"
  [ -n "$options" ] || fail "$program --help names no options"
  for option in $options; do
    grep -qe "$option\b" <<<"$rendered" || fail "$program(1) does not mention $option"
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures install checks failed" >&2
  exit 1
fi
echo "install checks passed"
