#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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

# zanvik-decode loads no Qt; its --png is painted by the program in libexec,
# found from the installed tool as from the one in the build tree.
if ldd "$prefix/bin/zanvik-decode" | grep -q 'libQt'; then
  fail "zanvik-decode links Qt: $(ldd "$prefix/bin/zanvik-decode" | grep -o 'libQt[^ ]*' | tr '\n' ' ')"
fi
# Nor the network's and the archive's libraries: those runs go to the
# program in libexec that has them.
heavy='libmosquitto|libssl|libcrypto|libpq|libsqlite3'
if ldd "$prefix/bin/zanvik-decode" | grep -Eq "$heavy"; then
  fail "zanvik-decode loads $(ldd "$prefix/bin/zanvik-decode" | grep -Eo "($heavy)[^ ]*" | tr '\n' ' ')"
fi
[ -x "$prefix/libexec/zanvik/zanvik-decode-services" ] || fail "zanvik-decode-services is not installed"
"$prefix/bin/zanvik-modem" --out "$prefix/T260101.DAT" --blocks 3 >/dev/null
XDG_CONFIG_HOME="$prefix/config" "$prefix/bin/zanvik-decode" --archive "$prefix/a.sqlite" \
  "$prefix/T260101.DAT" >"$prefix/archived" 2>&1 && grep -q "3 blocks, 3 new" "$prefix/archived" ||
  fail "the installed zanvik-decode --archive: $(cat "$prefix/archived")"
"$prefix/bin/zanvik-modem" --out "$prefix/T260102.DAT" --blocks 20 >/dev/null
for place in installed built; do
  tool="$prefix/bin/zanvik-decode"
  [ "$place" = built ] && tool="$build/bin/zanvik-decode"
  XDG_CONFIG_HOME="$prefix/config" "${no_display[@]}" "$tool" "$prefix/T260102.DAT" \
    --graph Spin --png "$prefix/$place.png" || fail "$place zanvik-decode --png"
done
cmp -s "$prefix/installed.png" "$prefix/built.png" ||
  fail "the installed zanvik-decode --png paints another picture"

desktop-file-validate "$share/applications/$app_id.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Science;Engineering;' "$share/applications/$app_id.desktop" ||
  fail "the desktop entry's categories"
metainfo="$share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >"$prefix/as.log" 2>&1 ||
  { cat "$prefix/as.log" >&2; fail "appstreamcli validate --pedantic"; }
appstream-util validate --nonet "$metainfo" >"$prefix/as.log" 2>&1 ||
  { cat "$prefix/as.log" >&2; fail "appstream-util validate"; }
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
  fail "the metainfo names no licence"

# The copyright in DEP-5 form and the changelog, as Debian has them.
doc="$share/doc/zanvik"
head -1 "$doc/copyright" 2>/dev/null |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "no DEP-5 copyright file"
gzip -dc "$doc/changelog.gz" 2>/dev/null | head -1 | grep -q '^zanvik (1\.0\.0) ' ||
  fail "no changelog.gz for 1.0.0"

# A log file is of the viewer's type and opens in it, as a file manager
# (through GIO and the shared-mime-info database) finds them.
mime_env=(env XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$prefix/data"
  XDG_CONFIG_HOME="$prefix/config" XDG_CURRENT_DESKTOP=GNOME)
update-mime-database "$share/mime" || fail "update-mime-database"
update-desktop-database "$share/applications" || fail "update-desktop-database"
head -c 1024 /dev/zero >"$prefix/T260101.DAT"
cp "$prefix/T260101.DAT" "$prefix/PASS.DAT"
for log in T260101.DAT PASS.DAT; do
  type="$("${mime_env[@]}" xdg-mime query filetype "$prefix/$log")"
  [ "$type" = application/x-zanvik-log ] || fail "xdg-mime gives $log the type '$type'"
done
default="$("${mime_env[@]}" xdg-mime query default application/x-zanvik-log)"
[ "$default" = "$app_id.desktop" ] || fail "xdg-mime opens a log with '$default'"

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

# The sections in the order man-pages(7) gives, and none of other names.
man_order=(NAME SYNOPSIS CONFIGURATION DESCRIPTION OPTIONS EXIT_STATUS RETURN_VALUE ERRORS
  ENVIRONMENT FILES ATTRIBUTES VERSIONS STANDARDS HISTORY NOTES CAVEATS BUGS EXAMPLES AUTHORS
  REPORTING_BUGS COPYRIGHT SEE_ALSO)
for program in zanvik zanvik-decode zanvik-modem; do
  at=0
  while read -r heading; do
    found=-1
    for ((i = at; i < ${#man_order[@]}; i++)); do
      [ "${man_order[$i]}" = "$heading" ] && found=$i && break
    done
    if [ "$found" -lt 0 ]; then
      fail "$program(1): section $heading is out of man-pages(7) order or unknown"
    else
      at=$found
    fi
  done < <(gzip -dc "$share/man/man1/$program.1.gz" | sed -n 's/^\.SH //p' | tr -d '"' | tr ' ' _)
  gzip -dc "$share/man/man1/$program.1.gz" | grep -q '^\.SH EXAMPLES' || fail "$program(1) has no EXAMPLES"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures install checks failed" >&2
  exit 1
fi
echo "install checks passed"
