#!/usr/bin/env bash
# Builds the Debian packages with cpack into a folder of the build and checks them: both are
# there under their Debian names, the client's dependencies were computed from its binary
# (dpkg-shlibdeps ran) and name the package of every QML module the screens import, directly
# or through another module, since those are loaded at run time and no link shows them.
#   check-debian-packages.sh BUILD_DIR VERSION QMLIMPORTSCANNER QML_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1 version=$2 scanner=$3 qml_dir=$4 source_dir=$5
out=$build_dir/package-check
rm -rf "$out"
(cd "$build_dir" && cpack -G DEB -B "$out" >"$out.log" 2>&1) || { cat "$out.log" >&2; exit 1; }

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

client=$out/tallyra_${version}_amd64.deb
demo=$out/tallyra-demo-services_${version}_amd64.deb
[ -f "$demo" ] || fail "missing $demo"
[ -f "$client" ] || { fail "missing $client"; ls "$out" >&2; exit 1; }

depends=$(dpkg-deb -f "$client" Depends)
# One name per line, alternatives included.
depends_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g')
has_dependency() { grep -qx "$1" <<<"$depends_names"; }

has_dependency libqt6core6 || fail "no dependencies from the binary (did dpkg-shlibdeps run?): $depends"

module_dirs=$("$scanner" -rootPath "$source_dir/src" -importPath "$qml_dir" \
  | sed -n 's/^ *"path": "\(.*\)",\{0,1\}$/\1/p' | sort -u)
[ -n "$module_dirs" ] || fail "qmlimportscanner found no Qt QML modules"
for dir in $module_dirs; do
  package=$(dpkg -S "$dir/qmldir" 2>/dev/null | cut -d: -f1) || true
  if [ -z "$package" ]; then
    fail "no Debian package holds $dir/qmldir"
  elif ! has_dependency "$package"; then
    fail "the screens import the QML module in $dir, but tallyra does not depend on $package"
  fi
done

contents=$(dpkg-deb -c "$client")
for path in ./usr/bin/tallyra ./usr/share/applications/ ./usr/share/metainfo/; do
  grep -q " $path" <<<"$contents" || fail "$path is not in $client"
done

rm -rf "$out" "$out.log"
exit "$failed"
