#!/usr/bin/env bash
# Runs a program of the Windows build under Wine: ctest's emulator for the Windows tests
# (CMAKE_CROSSCOMPILING_EMULATOR) and the helper of the smoke run.
#   bash scripts/windows/wine-run.sh PROGRAM.exe [ARGS...]
# The libraries come from the toolchain prefix (TALLYRA_WIN64_PREFIX) and the mingw-w64 runtime;
# the Wine prefix (WINEPREFIX, default ~/.cache/tallyra/wine) is made on first use and set to
# report Windows 10, the oldest Windows Qt 6 supports.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=${TALLYRA_WIN64_PREFIX:-$HOME/.cache/tallyra/win64}
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/tallyra/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko download prompts: nothing here needs .NET or the HTML engine.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
export WINEPATH="$(windows_path "$prefix/bin");$(windows_path "$gcc_runtime");$(windows_path /usr/x86_64-w64-mingw32/lib)"

bash "$here/wine-prefix.sh"

# Wine gives the program no console, so Qt would send its messages and the test results to the
# debugger (OutputDebugString) where ctest never sees them: keep them on stdout and stderr.
export QT_FORCE_STDERR_LOGGING=${QT_FORCE_STDERR_LOGGING:-1}

# Qt Quick draws in software under the offscreen platform: that platform gives Direct3D no window.
# On Windows that platform knows no system fonts either, only those in one folder
# (QT_QPA_FONTDIR): without it every text would be drawn in the program's icon font. The tests
# get the Latin and Chinese faces the Linux tests use.
if [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
    [ -n "${QT_QUICK_BACKEND:-}" ] || export QT_QUICK_BACKEND=software
    if [ -z "${QT_QPA_FONTDIR:-}" ]; then
        fonts=$WINEPREFIX.fonts
        mkdir -p "$fonts"
        for face in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
                    /usr/share/fonts/truetype/wqy/wqy-microhei.ttc; do
            [ -f "$face" ] && { ln -sf "$face" "$fonts/" 2>/dev/null || true; }
        done
        export QT_QPA_FONTDIR=$(windows_path "$fonts")
    fi
fi
# Wine keeps the Unix QT_* variables from Windows programs (they are meant for the Linux Qt) and
# hands them WINEQT_* as QT_*: pass ours on that way.
while IFS='=' read -r name _; do
    export "WINE$name=${!name}"
done < <(env | grep -E '^QT_[A-Za-z0-9_]*=')

# The first program to start Wine's own processes (wineserver, services, the desktop) hands them
# its standard output, and they outlive it: ctest would wait on that pipe until the last test
# ends. The program writes to a file of its own instead, shown when it ends.
output=$(mktemp "${TMPDIR:-/tmp}/tallyra-wine-run.XXXXXX")
trap 'rm -f "$output"' EXIT
status=0
wine "$@" < /dev/null > "$output" 2>&1 || status=$?
cat "$output"
exit "$status"
