#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
# The tests that touch the protected credential store get a real Secret Service:
# gnome-keyring in a private D-Bus session, unlocked before any test runs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build_dir=${TALLYRA_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/tallyra-runtime.XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"
# Tests keep their settings and keyring away from the user's own.
test_home=$(mktemp -d /tmp/tallyra-test-home.XXXXXX)
export HOME=$test_home XDG_CONFIG_HOME=$test_home/.config XDG_DATA_HOME=$test_home/.local/share

exec dbus-run-session -- bash scripts/run-tests-in-session.sh "$build_dir"
