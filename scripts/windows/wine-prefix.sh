#!/usr/bin/env bash
# Makes the Wine prefix WINEPREFIX once (several callers may race: ctest runs tests in parallel)
# and sets it to report Windows 10.
set -euo pipefail
: "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
[ -f "$WINEPREFIX/.tallyra-ready" ] && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$WINEPREFIX/.tallyra-ready" ] && exit 0
wine wineboot -i > /dev/null 2>&1
wine reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d win10 /f > /dev/null 2>&1
wineserver -w
touch "$WINEPREFIX/.tallyra-ready"
