#!/usr/bin/env bash
# Installs the Debian packages into a fresh Debian 12 root (mmdebstrap, minbase: the Debian base
# and apt, none of the build's packages) and starts the installed client from its desktop entry
# under Xvfb, against the installed demo services, with the deployment settings in
# /etc/xdg/Tallyra. Screenshots and logs land in <build folder>/package-install-check.
# Needs root, mmdebstrap and a Debian mirror (TALLYRA_DEBIAN_MIRROR, default deb.debian.org).
# TALLYRA_CHECK_RECOMMENDS=false installs the packages without their Recommends (default true,
# as apt-get install does on a Debian machine).
# Build the packages first: bash scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TALLYRA_BUILD_DIR:-build}
mirror=${TALLYRA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${TALLYRA_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
recommends=${TALLYRA_CHECK_RECOMMENDS:-true}
packages=$(realpath "$build_dir/packages")
out=$(realpath -m "$build_dir/package-install-check")
shopt -s nullglob
debs=("$packages"/tallyra_*_amd64.deb "$packages"/tallyra-demo-services_*_amd64.deb)
if [ ${#debs[@]} -ne 2 ]; then
  echo "Build the packages first: bash scripts/package.sh" >&2
  exit 1
fi
command -v mmdebstrap >/dev/null || { echo "mmdebstrap is not installed" >&2; exit 1; }

inside=()
for deb in "${debs[@]}"; do inside+=("/tmp/$(basename "$deb")"); done

root=$(mktemp -d /tmp/tallyra-install-check.XXXXXX)
trap 'rm -rf "$root"' EXIT
rm -rf "$out"
mkdir -p "$out"

# Packages of the build machine that the installed program must not need.
build_only="fonts-material-design-icons-iconfont qt6-base-dev qt6-declarative-dev qcoro-qt6-dev qtkeychain-qt6-dev libmd4c-dev"
# What the check itself uses inside the root, installed after the program.
check_tools="xvfb xauth x11-apps x11-utils xdotool dex rofi dbus dbus-x11 procps"

mmdebstrap --mode=root --variant=minbase \
  --customize-hook="copy-in ${debs[*]} scripts/check-package-install-session.sh /tmp" \
  --customize-hook='chroot "$1" apt-get update -qq' \
  --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o APT::Install-Recommends=$recommends ${inside[*]}" \
  --customize-hook="chroot \"\$1\" sh -c 'for p in $build_only; do dpkg -s \$p >/dev/null 2>&1 && echo \"\$p is installed\" >&2 && exit 1; done; exit 0'" \
  --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $check_tools" \
  --customize-hook='chroot "$1" bash /tmp/check-package-install-session.sh' \
  --customize-hook="sync-out /tmp/check $out" \
  bookworm "$root" \
  "deb $mirror bookworm main" "deb $mirror bookworm-updates main" "deb $security bookworm-security main"

for shot in "$out"/*.xwd; do
  convert "$shot" "${shot%.xwd}.png" && rm "$shot"
done
echo "Installed and started. Screenshots and logs: $out"
ls -1 "$out"
