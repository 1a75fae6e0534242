#!/usr/bin/env bash
# A first run of the Windows client as a user would make it, under Wine on a virtual display:
# installs the setup program silently into a fresh Wine prefix, starts the installed client
# against the demo services (a Linux program, over loopback), signs in as demo / demo123,
# opens the drawer, runs the version check and the About box, switches to the dark theme and
# does it again, then uninstalls and checks what remains. Screenshots of every step go to
# TALLYRA_SHOT_DIR (default build-win64/smoke); look at them. When a Linux client is given, it
# is started the same way first, and both start-up times are printed side by side.
#   bash scripts/windows/smoke.sh SETUP.exe DEMO_SERVICES [LINUX_CLIENT]
# TALLYRA_WINE_RHI picks Qt Quick's graphics back-end under Wine (QSG_RHI_BACKEND): opengl by
# default, since Wine's HLSL compiler cannot compile Qt Quick's Direct3D 11 shaders (the window
# stays blank); d3d11 is what a real Windows uses. TALLYRA_SMOKE_CLICKS=FILE overrides the click
# positions.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ -z "${TALLYRA_SMOKE_DISPLAY:-}" ]; then
    export TALLYRA_SMOKE_DISPLAY=1
    exec xvfb-run -a -s '-screen 0 1280x1024x24' bash "${BASH_SOURCE[0]}" "$@"
fi
setup=$(realpath "$1")
services=$(realpath "$2")
linux_client=${3:+$(realpath "$3")}
shots=$(realpath -m "${TALLYRA_SHOT_DIR:-$repo/build-win64/smoke}")
rm -rf "$shots" && mkdir -p "$shots"
scratch=$(mktemp -d /tmp/tallyra-smoke.XXXXXX)
export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export TALLYRA_WIN64_PREFIX=${TALLYRA_WIN64_PREFIX:-$HOME/.cache/tallyra/win64}

pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    WINEPREFIX=$scratch/wine wineserver -k 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

say() { echo "smoke: $*"; }
# On failure: a picture of the window as it was, and the end of the client's log.
client_log=
fail() {
    echo "smoke: FAILED: $*" >&2
    if [ -n "${window:-}" ]; then
        import -silent -window "$window" "$shots/failed.png" 2>/dev/null &&
            echo "smoke: the window as it was: $shots/failed.png" >&2
        echo "smoke: window $window: $(xdotool getwindowgeometry "$window" 2>&1 | tr '\n' ' ')" >&2
        echo "smoke: pointer: $(xdotool getmouselocation 2>&1); windows named Tallyra: $(xdotool search --name '^Tallyra$' 2>/dev/null | tr '\n' ' ')" >&2
    fi
    if [ -n "$client_log" ] && [ -s "$client_log" ]; then
        echo "smoke: the end of the client's log ($client_log):" >&2
        tail -n 40 "$client_log" | sed 's/^/    /' >&2
    fi
    exit 1
}

# Polls CONDITION (a command) for up to SECONDS.
wait_for() {
    local seconds=$1 end
    shift
    end=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.2
    done
}

# The client's window and pictures of it.
window=
find_window() { window=$(xdotool search --onlyvisible --name '^Tallyra$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
picture() { import -silent -window "$window" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
last_picture=
# Waits until the window shows something other than BEFORE (when given) and holds still for a second.
settle() {
    local before=${1:-} seconds=${2:-60} end=$((SECONDS + ${2:-60})) previous= current
    while [ "$SECONDS" -lt "$end" ]; do
        current=$(picture)
        if [ -n "$current" ] && [ "$current" = "$previous" ] && [ "$current" != "$before" ]; then
            last_picture=$current
            return 0
        fi
        previous=$current
        sleep 0.5
    done
    return 1
}
shot() { import -silent -window "$window" "$shots/$1.png" || fail "no screenshot $1.png"; say "screenshot $1.png"; }

# Click positions, relative to the window's top-left corner, for the window's initial size
# (1100 x 760): the title bar's drawer button and the drawer's entries.
declare -A at=(
    [drawer]="1072 28"
    [theme]="900 161"
    [version]="900 257"
    [about]="900 305"
)
if [ -n "${TALLYRA_SMOKE_CLICKS:-}" ]; then
    while read -r key x y; do [ -n "$key" ] && at[$key]="$x $y"; done < "$TALLYRA_SMOKE_CLICKS"
fi
click() {
    local x y
    read -r x y <<< "${at[$1]}"
    xdotool mousemove --window "$window" "$x" "$y" click 1
}
# Keys go through XTest to the focused window: Wine, like many programs, ignores sent events.
press() { xdotool key "$@"; }

# Drives one running client through the steps; SETTINGS is its settings file, PREFIX names
# its screenshots. Prints the seconds from start to the login screen.
drive() {
    local settings=$1 prefix=$2 started=$3
    wait_for 180 find_window || fail "$prefix: no window named Tallyra appeared"
    settle "" 120 || fail "$prefix: the window never holds still"
    local splash=$last_picture
    # The splash screen gives way to the login screen half a second after it is shown.
    settle "$splash" 30 || true
    local ready=$SECONDS
    shot "$prefix-login-light"
    xdotool windowfocus --sync "$window"
    xdotool type --delay 80 demo
    press Tab
    xdotool type --delay 80 demo123
    press Return
    wait_for 60 grep -q '^token=' "$settings" 2>/dev/null || fail "$prefix: signing in stored no token"
    settle "$last_picture" 60 || fail "$prefix: the home screen did not settle"
    shot "$prefix-home-light"
    local theme
    for theme in light dark; do
        local home=$last_picture
        click drawer
        if ! settle "$home" 15; then
            # Said, not hidden: a first click that changed nothing is worth a look in the pictures.
            shot "$prefix-drawer-first-click-$theme"
            say "$prefix: the first click on the drawer button changed nothing; clicking again"
            click drawer
            settle "$home" 30 || fail "$prefix: the drawer did not open"
        fi
        shot "$prefix-drawer-$theme"
        click version
        settle "$last_picture" 30 || fail "$prefix: the version check showed nothing"
        shot "$prefix-version-$theme"
        # The alert closes; the drawer stays open under it.
        press Escape
        settle "$last_picture" 30 || fail "$prefix: the version check's alert did not close"
        click about
        settle "$last_picture" 30 || fail "$prefix: the About box did not open"
        shot "$prefix-about-$theme"
        press Escape
        settle "$last_picture" 30 || true
        if [ "$theme" = light ]; then
            click drawer
            settle "$last_picture" 30 || true
            click theme
            settle "$last_picture" 30 || fail "$prefix: the theme did not change"
            press Escape
            settle "$last_picture" 30 || true
            shot "$prefix-home-dark"
        fi
    done
    echo $((ready - started)) > "$scratch/$prefix.startup"
}

# The demo services on a free loopback port, with fresh data.
"$services" --port 0 --data "$scratch/demo-data" > "$scratch/services.out" 2> "$scratch/services.log" &
pids+=($!)
wait_for 30 test -s "$scratch/services.out" || fail "the demo services did not start: $(cat "$scratch/services.log")"
base=$(head -n 1 "$scratch/services.out")
cat > "$scratch/deployment.json" <<JSON
{
  "saasBaseUrl": "$base",
  "lawApiBaseUrl": "$base",
  "cloudSiteBaseUrl": "$base/site",
  "makerSiteUrl": "$base/site/orvane",
  "partnerConfirmUrl": "$base/site/dovrelle/#/confirm"
}
JSON

linux_startup=
if [ -n "$linux_client" ]; then
    say "Linux client, for comparison"
    linux_home=$scratch/linux-home
    client_log=$scratch/linux.log
    mkdir -p "$linux_home"
    started=$SECONDS
    # Its passwords go to a throwaway keyring in a D-Bus session of its own. Every XDG folder is
    # its own: with the data folder of the tests run before (as the TEST command's are), the
    # keyring daemon found their keyring, locked under another password, and its password prompt
    # took the pointer from the client.
    mkdir -m 700 -p "$linux_home/runtime"
    HOME=$linux_home XDG_CONFIG_HOME=$linux_home/.config XDG_DATA_HOME=$linux_home/.local/share \
        XDG_CACHE_HOME=$linux_home/.cache XDG_RUNTIME_DIR=$linux_home/runtime QT_QPA_PLATFORM=xcb \
        dbus-run-session -- bash -c \
        'eval "$(printf "smoke\n" | gnome-keyring-daemon --unlock --components=secrets)"; exec "$@"' \
        linux "$linux_client" --deployment "$scratch/deployment.json" > "$scratch/linux.log" 2>&1 &
    linux_pid=$!
    pids+=("$linux_pid")
    drive "$linux_home/.config/Tallyra/Tallyra.ini" linux "$started"
    linux_startup=$(cat "$scratch/linux.startup")
    # Closing its X connection ends the client, and with it its D-Bus session.
    xdotool windowkill "$window"
    wait "$linux_pid" 2>/dev/null || true
    window=
fi

say "installing $(basename "$setup") into a fresh Wine prefix"
bash "$repo/scripts/windows/wine-prefix.sh" || fail "Wine could not make the prefix $WINEPREFIX"
user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r') || true
[ -n "$user" ] || fail "Wine did not say the user's name"
profile=$WINEPREFIX/drive_c/users/$user
installed=$profile/AppData/Local/Programs/Tallyra
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tallyra.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tallyra'
# The checks below say what is missing; the setup program's status is said beside them. Under
# a loaded Wine the first run now and then installs nothing: it is run once more, and said.
install() {
    wine "$setup" /S || say "the setup program ended with status $?"
    wineserver -w || true
}
install
if [ ! -f "$installed/tallyra.exe" ]; then
    say "nothing installed by the setup program's first run; running it again"
    install
fi
[ -f "$installed/tallyra.exe" ] || fail "tallyra.exe is not in $installed"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller in $installed"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
entry=$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r') || true
for value in "DisplayName *REG_SZ *Tallyra" "DisplayVersion *REG_SZ *[0-9.]+" "Publisher *REG_SZ" \
             "DisplayIcon *REG_SZ" "UninstallString *REG_SZ"; do
    grep -Eq "$value" <<< "$entry" || fail "the Add/Remove Programs entry lacks $value"
done
say "installed: $(du -sh "$installed" | cut -f1) in $installed"

settings=$profile/AppData/Roaming/Tallyra/Tallyra.ini
log=$shots/windows-client.log
client_log=$log
started=$SECONDS
(
    export QSG_RHI_BACKEND=${TALLYRA_WINE_RHI:-opengl}
    # Wine passes WINEQT_* on as QT_*: the client's log goes to stderr, not to the debugger.
    WINEQT_FORCE_STDERR_LOGGING=1 exec wine "$installed/tallyra.exe" \
        --deployment "Z:${scratch//\//\\}\\deployment.json"
) > "$log" 2>&1 &
windows_pid=$!
pids+=("$windows_pid")
drive "$settings" windows "$started"
windows_startup=$(cat "$scratch/windows.startup")

# Closed as a user closes it, the program ends: one that lingered would keep its single-instance
# name, and the next start would only hand over to it.
wine taskkill /im tallyra.exe > /dev/null 2>&1 || fail "the window could not be asked to close"
wait_for 30 eval '! kill -0 "$windows_pid" 2>/dev/null' || fail "the program did not end after its window closed"
say "the program ended once its window closed"

# The protected key: in Wine's credential store under the program's own name, never in the
# settings file.
wine reg query 'HKCU\Software\Wine\Credential Manager' /s 2>/dev/null | tr -d '\r' |
    grep -q 'Generic: Tallyra/password' || fail "the password is not in the credential store"
grep -q 'demo123' "$settings" && fail "the password is in the settings file"
grep -qi '^password' "$settings" && fail "the settings file has a password key"
say "the password is in Wine's credential store and not in $settings"

wineserver -k 2>/dev/null || true
wineserver -w || true
wine "$installed/uninstall.exe" /S || say "the uninstaller ended with status $?"
wineserver -w || true
[ ! -e "$installed/tallyra.exe" ] || fail "the uninstaller left tallyra.exe"
[ -z "$(find "$installed" -type f 2>/dev/null)" ] || fail "the uninstaller left: $(find "$installed" -type f)"
[ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut"
wine reg query "$uninstall_key" > /dev/null 2>&1 && fail "the uninstaller left the Add/Remove Programs entry"
[ -f "$settings" ] || fail "the uninstaller removed the user's settings"
wine reg query 'HKCU\Software\Wine\Credential Manager' /s 2>/dev/null | tr -d '\r' |
    grep -q 'Generic: Tallyra/password' || fail "the uninstaller removed the stored password"
say "uninstalled: program, shortcut and entry gone; settings and stored password kept"

say "start-up to the login screen: Windows client under Wine ${windows_startup} s${linux_startup:+, Linux client ${linux_startup} s}"
say "passed; screenshots in $shots (look at them: 4-column grid, drawer order, version texts)"
