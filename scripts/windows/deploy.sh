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
    find -H "$dir" -maxdepth 1 -type f -iname "$name" -print -quit 2>/dev/null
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

# QML modules: those the screens import, and what those import in turn, by their qmldir files
# ("import", "depends", "default import") and their QML files. qmlimportscanner gives where each module is; it
# also lists the styles QtQuick.Controls imports as optional, which only the style in use (the
# program sets Material) needs, so the walk leaves them out. QtQuick.Dialogs draws its own
# dialogs from QtQuick.Dialogs.quickimpl where the system has none, which no qmldir names.
qml_modules() {
    local scanned
    scanned=$(mktemp)
    trap 'rm -f "$scanned"' RETURN
    /usr/lib/qt6/libexec/qmlimportscanner -rootPath "$repo/src" -importPath "$prefix/qml" > "$scanned"
    python3 - "$repo/src" "$prefix/qml" "$scanned" <<'PY'
import json, os, re, sys
src, qml, scanned = sys.argv[1:4]
paths = {e["name"]: e.get("path", "") for e in json.load(open(scanned)) if e.get("type") == "module"}
extra = {"QtQuick.Dialogs": ["QtQuick.Dialogs.quickimpl"]}
def imports(qml_file):
    names = []
    for line in open(qml_file, encoding="utf-8"):
        match = re.match(r"\s*import\s+([A-Za-z][\w.]*)", line)
        # The Tallyra modules are linked into the program.
        if match and not match.group(1).startswith("Tallyra."):
            names.append(match.group(1))
    return names
todo = []
for root, _, files in os.walk(src):
    todo += [name for f in files if f.endswith(".qml") for name in imports(os.path.join(root, f))]
found = {}
while todo:
    module = todo.pop()
    if module in found:
        continue
    path = paths.get(module) or os.path.join(qml, *module.split("."))
    qmldir = os.path.join(path, "qmldir")
    if not os.path.isfile(qmldir):
        sys.exit(f"deploy: QML module {module} is imported but not in {qml}")
    found[module] = path
    todo += extra.get(module, [])
    for name in os.listdir(path):
        if name.endswith(".qml"):
            todo += imports(os.path.join(path, name))
    for words in (line.split() for line in open(qmldir, encoding="utf-8")):
        if len(words) >= 2 and words[0] in ("import", "depends"):
            todo.append(words[1])
        elif len(words) >= 3 and words[:2] == ["default", "import"]:
            todo.append(words[2])
for module, path in sorted(found.items()):
    print(f"{module}\t{os.path.realpath(path)}")
PY
}

module_list=$(qml_modules)
mkdir -p "$appdir/qml" "$appdir/plugins"
modules=0
while IFS=$'\t' read -r name path; do
    relative=${path#"$(realpath "$prefix/qml")/"}
    [ "$relative" != "$path" ] || fail "QML module $name lies outside $prefix/qml: $path"
    mkdir -p "$appdir/qml/$relative"
    # The module's own files; a nested module comes as its own entry when it is needed.
    find "$path" -maxdepth 1 -type f ! -name '*.debug' -exec cp {} "$appdir/qml/$relative/" \;
    modules=$((modules + 1))
done <<< "$module_list"
[ "$modules" -gt 0 ] || fail "no QML module found for the screens' imports"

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

# Qt's own texts in Chinese: the catalogues the client loads from `translations` beside it
# (platform-independent files, taken from Debian's qt6-translations-l10n).
qt_translations=${TALLYRA_QT_TRANSLATIONS:-/usr/share/qt6/translations}
mkdir -p "$appdir/translations"
for catalogue in qtbase_zh_CN.qm qtdeclarative_zh_CN.qm; do
    [ -f "$qt_translations/$catalogue" ] || fail "$catalogue not found in $qt_translations (qt6-translations-l10n)"
    cp "$qt_translations/$catalogue" "$appdir/translations/"
done

# Qt looks for its plugins and QML modules below the program's folder.
printf '[Paths]\nPrefix = .\nPlugins = plugins\nQmlImports = qml\n' > "$appdir/qt.conf"
echo "deploy: $modules QML modules, $(find "$appdir" -maxdepth 1 -iname '*.dll' | wc -l) DLLs beside the program"
