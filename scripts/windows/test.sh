#!/usr/bin/env bash
# The Windows part of the TEST command: builds the Windows client and its tests with the
# toolchain in TALLYRA_WIN64_PREFIX, runs the tests under Wine through ctest, makes the setup
# program and runs it once as a Windows user would (smoke.sh). Without a complete toolchain (its
# .complete stamp; a half-built prefix counts as none) it prints one line saying so and succeeds.
#   bash scripts/windows/test.sh LINUX_BUILD_DIR
# (the demo services, and the Linux client whose start-up time is shown beside the Windows one,
# come from that build)
set -euo pipefail
cd "$(dirname "$0")/../.."
linux_build=$1
export TALLYRA_WIN64_PREFIX=${TALLYRA_WIN64_PREFIX:-$HOME/.cache/tallyra/win64}
if [ ! -f "$TALLYRA_WIN64_PREFIX/.complete" ]; then
    echo "Windows tests and smoke run skipped: no complete Windows toolchain in $TALLYRA_WIN64_PREFIX (build it with: bash scripts/windows/toolchain.sh)"
    exit 0
fi
build=${TALLYRA_WIN64_BUILD_DIR:-build-win64}

# What the tests and the smoke run use beside the toolchain (command, Debian package).
missing=()
while read -r command package; do
    command -v "$command" > /dev/null || missing+=("$package")
done <<'LIST'
wine wine64
makensis nsis
xvfb-run xvfb
xdotool xdotool
import imagemagick
zip zip
LIST
if [ ${#missing[@]} -gt 0 ]; then
    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

bash scripts/windows/configure.sh "$build"
cmake --build "$build" -j "$(nproc)"

# A fresh Wine prefix for this run: the credential store and settings start empty.
scratch=$(mktemp -d /tmp/tallyra-wine-tests.XXXXXX)
export WINEPREFIX=$scratch/prefix
bash scripts/windows/wine-prefix.sh
# The tests are independent (each its own loopback server, settings and credential names): six
# at a time, as Wine spends much of its time waiting. A test process that hangs at exit under
# Wine (seen in libstdc++'s DLL detach) is tried once more when it ran into its limit.
xvfb-run -a -s '-screen 0 1280x1024x24' \
    ctest --test-dir "$build" --output-on-failure --timeout 600 --repeat after-timeout:2 \
    -j "${TALLYRA_WINE_TEST_JOBS:-6}" ${CTEST_ARGS:-}
wineserver -k 2>/dev/null || true
rm -rf "$scratch"

bash scripts/package-windows.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
bash scripts/windows/smoke.sh "$build/Tallyra-$version-win64-setup.exe" \
    "$linux_build/demo/tallyra-demo-services" "$linux_build/src/app/tallyra"
