#!/bin/sh
# Validates the desktop entry and the AppStream metainfo.
#
#   scripts/validate-desktop-files.sh [INSTALL_PREFIX]
#
# Without an argument the files in packaging/ are checked (the entry rendered
# with a sample Exec path, as the install step writes it). With an install
# prefix, the installed copies under PREFIX/share are checked as well.
# Needs desktop-file-validate (desktop-file-utils) and appstreamcli (appstream).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
app_id=com.corvane.Tolva
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

check_desktop_entry() {
  entry=$1
  desktop-file-validate "$entry" || fail "desktop-file-validate rejected $entry"
  # What the tolva: handler, the launcher badge and the window matching need;
  # desktop-file-validate accepts an entry without any of these.
  # GTK 4 on X11 names the window class after the program, "tolva".
  for line in 'MimeType=x-scheme-handler/tolva;' 'StartupWMClass=tolva' \
      'X-GNOME-UsesNotifications=true' "Icon=$app_id"; do
    grep -qxF "$line" "$entry" || fail "$entry lacks the line $line"
  done
  grep -qE '^Exec=.* %u$' "$entry" || fail "$entry: Exec must end with %u"
}

check_metainfo() {
  appstreamcli validate --no-net "$1" || fail "appstreamcli validate rejected $1"
}

rendered="$work/$app_id.desktop"
sed 's|@TOLVA_EXEC@|/usr/bin/tolva|' "$root/packaging/$app_id.desktop.in" >"$rendered"
check_desktop_entry "$rendered"
check_metainfo "$root/packaging/$app_id.metainfo.xml"

# The newest release in the metainfo must be the version being built, or
# software centres show a stale version.
version=$(sed -n 's/^project(tolva VERSION \([^ )]*\).*/\1/p' "$root/CMakeLists.txt")
if [ -n "$version" ]; then
  grep -q "<release version=\"$version\"" "$root/packaging/$app_id.metainfo.xml" \
    || fail "the metainfo has no <release version=\"$version\"> (project version)"
fi

if [ $# -ge 1 ]; then
  prefix=$1
  check_desktop_entry "$prefix/share/applications/$app_id.desktop"
  check_metainfo "$prefix/share/metainfo/$app_id.metainfo.xml"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures desktop file check(s) failed" >&2
  exit 1
fi
echo "desktop entry and metainfo are valid"
