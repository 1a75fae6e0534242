#!/usr/bin/env bash
# Builds the Debian packages: tallyra_<version>_amd64.deb (the client) and
# tallyra-demo-services_<version>_amd64.deb, into <build folder>/packages.
# Dependencies come from the binaries (dpkg-shlibdeps) plus the run-time needs listed in
# packaging/CMakeLists.txt (QML modules, platform plugins, Secret Service library, CJK font).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build_dir=${TALLYRA_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$(nproc)"

out=$(realpath -m "$build_dir/packages")
rm -rf "$out"
(cd "$build_dir" && cpack -G DEB -B "$out")
rm -rf "$out/_CPack_Packages"
echo "Packages:"
ls -1 "$out"/*.deb
