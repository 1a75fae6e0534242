#!/usr/bin/env bash
# Installs the build into a folder of its own (DESTDIR) and checks what a desktop finds there:
# the desktop entry and the AppStream metadata pass their validators, the entry's program is
# installed, and its icon exists in the hicolor theme at every size, scalable included.
#   check-installed-files.sh BUILD_DIR APP_ID SIZE...
set -euo pipefail
build_dir=$1 app_id=$2
shift 2
destdir=$build_dir/install-check
rm -rf "$destdir"
DESTDIR=$destdir cmake --install "$build_dir" --prefix /usr >/dev/null

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

desktop=$destdir/usr/share/applications/$app_id.desktop
metainfo=$destdir/usr/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
# The tree as a whole: the metadata's launchable must name an installed desktop entry.
appstreamcli validate-tree --no-net "$destdir" || fail "appstreamcli validate-tree $destdir"

entry_value() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
exec_line=$(entry_value Exec)
[ -x "$destdir/usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not an installed program"
icon=$(entry_value Icon)
[ "$icon" = "$app_id" ] || fail "Icon=$icon, expected $app_id"

# Width and height from the PNG header (big-endian, bytes 16 to 23).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3*256+$4, $7*256+$8 }'; }
for size in "$@"; do
  png=$destdir/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
  if [ ! -f "$png" ]; then
    fail "missing $png"
  elif [ "$(png_size "$png")" != "${size}x${size}" ]; then
    fail "$png is $(png_size "$png"), expected ${size}x${size}"
  fi
done
svg=$destdir/usr/share/icons/hicolor/scalable/apps/$icon.svg
[ -f "$svg" ] || fail "missing $svg"
# An icon theme reads the SVG on its own: it may not refer to files beside its source.
if grep -q 'href="[^#"]' "$svg"; then fail "$svg refers to other files"; fi

[ -f "$destdir/usr/share/doc/tallyra/licenses/Apache-2.0.txt" ] || fail "licences are not installed"

exit "$failed"
