#!/usr/bin/env bash
# Completes the Windows program folder made by `cmake --install`: the QML modules the screens
# import (qmlimportscanner over the client's QML), the platform, TLS and image format plugins,
# the libraries loaded by name (BUILD/windows/loaded-dlls.txt), and every DLL these import,
# followed through the import tables (objdump) until nothing is missing. Anything not found is
# an error: a missing piece must fail the build, not show a blank window on a user's machine.
#   bash scripts/windows/deploy.sh APPDIR BUILD
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
appdir=$1
build=$2
prefix=${TALLYRA_WIN64_PREFIX:-$HOME/.cache/tallyra/win64}
triplet=x86_64-w64-mingw32
gcc_runtime=$(dirname "$("$triplet-g++-posix" -print-libgcc-file-name)")
search=("$prefix/bin" "$gcc_runtime" "/usr/$triplet/lib")

fail() { echo "deploy: $*" >&2; exit 1; }

# A file in a folder, whatever the case of its name (Windows names are case-insensitive).
find_in() {
    local dir=$1 name=$2
    find "$dir" -maxdepth 1 -type f -iname "$name" -print -quit 2>/dev/null
}

copy_library() {
    local name=$1 dir found
    [ -n "$(find_in "$appdir" "$name")" ] && return 0
    for dir in "${search[@]}"; do
        found=$(find_in "$dir" "$name")
        if [ -n "$found" ]; then
            cp "$found" "$appdir/"
            return 0
        fi
    done
    return 1
}

# A DLL of Windows itself: mingw-w64 has an import library for each of them.
system_library() {
    local base
    base=$(tr '[:upper:]' '[:lower:]' <<< "${1%.*}")
    [[ $base == api-ms-win-* || $base == ext-ms-* ]] && return 0
    [ -f "/usr/$triplet/lib/lib$base.a" ]
}

# QML modules: the screens' imports, with what those modules import in turn.
qml_modules() {
    /usr/lib/qt6/libexec/qmlimportscanner -rootPath "$repo/src" -importPath "$prefix/qml" |
        python3 -c '
import json, sys
for entry in json.load(sys.stdin):
    if entry.get("type") != "module" or entry.get("name", "").startswith("Tallyra."):
        continue  # the Tallyra modules are static, linked into the program
    print(entry["name"] + "\t" + entry.get("path", ""))
' | sort -u
}

mkdir -p "$appdir/qml" "$appdir/plugins"
modules=0
while IFS=$'\t' read -r name path; do
    [ -n "$path" ] || fail "QML module $name is imported but not in $prefix/qml"
    relative=${path#"$prefix/qml/"}
    mkdir -p "$appdir/qml/$relative"
    # The module's own files; a nested module comes as its own entry when it is needed.
    find "$path" -maxdepth 1 -type f ! -name '*.debug' -exec cp {} "$appdir/qml/$relative/" \;
    modules=$((modules + 1))
done < <(qml_modules)
[ "$modules" -gt 0 ] || fail "qmlimportscanner found no QML module"

# Plugins Qt loads by name: the window system, TLS over Schannel, and the image formats the
# client shows beyond PNG (JPEG evidence and pictures, ICO dialog icons).
for plugin in platforms/qwindows.dll tls/qschannelbackend.dll imageformats/qjpeg.dll \
              imageformats/qico.dll imageformats/qgif.dll; do
    [ -f "$prefix/plugins/$plugin" ] || fail "Qt plugin $plugin is not in $prefix/plugins"
    mkdir -p "$appdir/plugins/$(dirname "$plugin")"
    cp "$prefix/plugins/$plugin" "$appdir/plugins/$plugin"
done

while read -r name; do
    [ -z "$name" ] && continue
    copy_library "$name" || fail "$name, loaded by the client when first used, was not found"
done < "$build/windows/loaded-dlls.txt"

# Follow the import tables until every DLL is either in the folder or part of Windows.
declare -A seen=()
changed=1
while [ "$changed" = 1 ]; do
    changed=0
    while IFS= read -r -d '' binary; do
        [ -n "${seen[$binary]:-}" ] && continue
        seen[$binary]=1
        changed=1
        while read -r dll; do
            [ -n "$(find_in "$appdir" "$dll")" ] && continue
            copy_library "$dll" && continue
            system_library "$dll" && continue
            fail "${binary#"$appdir/"} imports $dll, which is neither built nor part of Windows"
        done < <("$triplet-objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p')
    done < <(find "$appdir" -type f \( -iname '*.dll' -o -iname '*.exe' \) -print0)
done

# Qt looks for its plugins and QML modules below the program's folder.
printf '[Paths]\nPrefix = .\nPlugins = plugins\nQmlImports = qml\n' > "$appdir/qt.conf"
echo "deploy: $modules QML modules, $(find "$appdir" -maxdepth 1 -iname '*.dll' | wc -l) DLLs beside the program"
