#!/usr/bin/env bash
# Makes the Wine prefix WINEPREFIX once (several callers may race: ctest runs tests in parallel)
# and sets it to report Windows 10. Wine now and then fails to make a prefix on a loaded
# machine: a failed attempt is said, its prefix removed and made again, up to three times.
set -euo pipefail
: "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
[ -f "$WINEPREFIX/.tallyra-ready" ] && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$WINEPREFIX/.tallyra-ready" ] && exit 0
log=$WINEPREFIX.boot.log
make_prefix() {
    wine wineboot -i &&
        wine reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d win10 /f &&
        wineserver -w
}
for attempt in 1 2 3; do
    if make_prefix > "$log" 2>&1; then
        rm -f "$log"
        touch "$WINEPREFIX/.tallyra-ready"
        exit 0
    fi
    echo "wine-prefix: making $WINEPREFIX failed (attempt $attempt of 3); Wine said:" >&2
    tail -n 20 "$log" | sed 's/^/    /' >&2
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
done
exit 1
