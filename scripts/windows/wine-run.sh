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

# Qt Quick draws in software under the offscreen platform: that platform gives Direct3D no window.
if [ "${QT_QPA_PLATFORM:-}" = offscreen ] && [ -z "${QT_QUICK_BACKEND:-}" ]; then
    export QT_QUICK_BACKEND=software
fi
exec wine "$@"
