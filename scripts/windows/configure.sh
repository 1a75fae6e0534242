#!/usr/bin/env bash
# Configures the cross-compiled Windows build of the client in BUILD (default build-win64).
#   bash scripts/windows/configure.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-win64}
prefix=${TALLYRA_WIN64_PREFIX:-$HOME/.cache/tallyra/win64}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DTALLYRA_WIN64_PREFIX="$prefix" \
    -DTALLYRA_SANITIZE=OFF -DTALLYRA_BUILD_DEMO=OFF
