#!/usr/bin/env bash
# Runs inside the fresh root of check-package-install.sh: starts the demo services, points the
# installed client at them through /etc/xdg/Tallyra, and under Xvfb shows the desktop menu
# entry, starts the client from its desktop entry, signs in and opens the drawer.
set -euo pipefail
out=/tmp/check
mkdir -p "$out" /tmp/demo-data /etc/xdg/Tallyra
export XDG_RUNTIME_DIR=/tmp/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

tallyra-demo-services --port 0 --data /tmp/demo-data >"$out/demo-services.out" 2>"$out/demo-services.log" &
services=$!
trap 'kill "$services" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  base=$(head -n 1 "$out/demo-services.out")
  [ -n "$base" ] && break
  sleep 0.1
done
[ -n "$base" ] || { echo "the demo services did not start" >&2; exit 1; }
cat >/etc/xdg/Tallyra/tallyra-deployment.json <<JSON
{
  "saasBaseUrl": "$base",
  "lawApiBaseUrl": "$base",
  "cloudSiteBaseUrl": "$base/site",
  "makerSiteUrl": "$base/site/orvane",
  "partnerConfirmUrl": "$base/site/dovrelle/#/confirm"
}
JSON

cat >/tmp/session.sh <<'SESSION'
set -euo pipefail
out=/tmp/check
# A Secret Service when the packages' Recommends brought one; the client starts without it too.
# The keyring's password only protects this throwaway root's keyring.
if command -v gnome-keyring-daemon >/dev/null; then
  eval "$(printf 'install-check\n' | gnome-keyring-daemon --unlock --components=secrets)" >/dev/null
  export GNOME_KEYRING_CONTROL
fi
shot() { xwd -root -silent >"$out/$1.xwd"; }
wait_for_window() {
  for _ in $(seq 100); do
    xdotool search --name '^Tallyra$' >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  echo "no Tallyra window" >&2
  return 1
}

# A launcher's view of the installed desktop entries, with their icons from the theme.
rofi -show drun -show-icons -filter Tallyra >"$out/menu.log" 2>&1 &
menu=$!
sleep 3
shot menu
kill "$menu"

dex /usr/share/applications/example.tallyra.Tallyra.desktop >"$out/client.log" 2>&1 &
wait_for_window
sleep 3
shot login
xprop -id "$(xdotool search --name '^Tallyra$' | head -n 1)" WM_CLASS >"$out/window.txt"
xdotool type --delay 50 demo
xdotool key Tab
xdotool type --delay 50 demo123
xdotool key Return
sleep 5
shot home
xdotool mousemove 1076 23 click 1
sleep 2
shot drawer
SESSION
xvfb-run -a -s "-screen 0 1100x760x24" dbus-run-session -- bash /tmp/session.sh
