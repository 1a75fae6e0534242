#!/usr/bin/env bash
# Runs inside a private D-Bus session: unlock a throwaway keyring, then ctest.
set -euo pipefail
build_dir=$1
# The keyring's password only protects this throwaway session's keyring.
eval "$(printf 'tallyra-test\n' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true
ctest --test-dir "$build_dir" --output-on-failure --timeout 600 ${CTEST_ARGS:-}
