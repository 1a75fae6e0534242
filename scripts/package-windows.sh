#!/usr/bin/env bash
# Builds the Windows client (cross-compiled with mingw-w64) and makes its setup program and a
# portable zip of the same program folder:
#   build-win64/Tallyra-<version>-win64-setup.exe, build-win64/Tallyra-<version>-win64.zip
# Builds the Windows toolchain first when it is not complete (scripts/windows/toolchain.sh:
# hours on a 2-core machine). Settings: TALLYRA_WIN64_PREFIX (toolchain, default
# ~/.cache/tallyra/win64), TALLYRA_WIN64_BUILD_DIR (default build-win64).
set -euo pipefail
cd "$(dirname "$0")/.."
export TALLYRA_WIN64_PREFIX=${TALLYRA_WIN64_PREFIX:-$HOME/.cache/tallyra/win64}
build=${TALLYRA_WIN64_BUILD_DIR:-build-win64}

if [ ! -f "$TALLYRA_WIN64_PREFIX/.complete" ]; then
    echo "The Windows toolchain in $TALLYRA_WIN64_PREFIX is not complete; building it first (this takes hours)."
    bash scripts/windows/toolchain.sh
fi

bash scripts/windows/configure.sh "$build"
cmake --build "$build" -j "$(nproc)" --target tallyra
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=Tallyra-$version-win64

stage=$build/package
appdir=$stage/Tallyra
rm -rf "$stage"
cmake --install "$build" --prefix "$appdir" --component client --strip
bash scripts/windows/deploy.sh "$appdir" "$build"

description=$(file -b "$appdir/tallyra.exe")
case $description in
    "PE32+ executable (GUI) x86-64"*) ;;
    *) echo "package-windows: tallyra.exe is not a 64-bit GUI program: $description" >&2; exit 1 ;;
esac

# The uninstaller removes what was installed, file by file, then the folders left empty.
uninstall_list=$stage/uninstall-files.nsh
{
    (cd "$appdir" && find . -type f | sort) | while read -r file; do
        printf 'Delete "$INSTDIR\\%s"\n' "$(tr / '\\' <<< "${file#./}")"
    done
    (cd "$appdir" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
        printf 'RMDir "$INSTDIR\\%s"\n' "$(tr / '\\' <<< "${dir#./}")"
    done
} > "$uninstall_list"

setup=$PWD/$build/$name-setup.exe
zipfile=$PWD/$build/$name.zip
rm -f "$setup" "$zipfile"
makensis -V2 -DAPPDIR="$PWD/$appdir" -DOUTFILE="$setup" -DUNINSTALL_LIST="$PWD/$uninstall_list" \
    -DSIZE_KB="$(du -sk "$appdir" | cut -f1)" "$build/windows/installer.nsi"
(cd "$stage" && zip -qr -9 "$zipfile" Tallyra)

echo "Setup program: $setup ($(du -h "$setup" | cut -f1))"
echo "Portable zip:  $zipfile ($(du -h "$zipfile" | cut -f1))"
echo "Program folder: $(du -sh "$appdir" | cut -f1), tallyra.exe: $description"
