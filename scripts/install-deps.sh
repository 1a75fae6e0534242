#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Tallyra need.
# Safe to run again: apt-get only installs what is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # Qt 6.4 and the QML modules the screens import (each import is its own package)
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  # the document viewer draws its pieces through Qt Quick's own text edit class
  qt6-declarative-private-dev
  qt6-l10n-tools qt6-tools-dev-tools
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qml6-module-qttest
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtquick-shapes
  qt6-qpa-plugins
  # Qt's own dialog and control texts in Chinese
  qt6-translations-l10n
  # async sequences and the protected credential store
  qcoro-qt6-dev qtkeychain-qt6-dev libsecret-1-0
  # Secret Service for the tests, a session bus, a virtual display for screenshots
  gnome-keyring dbus dbus-x11 xvfb xauth x11-utils imagemagick
  # Chinese text
  fonts-wqy-microhei fonts-material-design-icons-iconfont
  # uploads (multipart POST over libcurl)
  libcurl4-openssl-dev
  # Markdown rendering of legal documents
  libmd4c-dev libmd4c-html0-dev
  # demo services
  libcpp-httplib-dev libssl-dev
  # tests and benchmarks
  libbenchmark-dev curl
  # reading back the PDFs the document viewer writes (pdftotext, pdffonts, pdftoppm)
  poppler-utils
  # installation checks and the Debian packages (cpack needs file and dpkg-shlibdeps)
  desktop-file-utils appstream file dpkg-dev
  # fuzz targets (libFuzzer with clang) and readable sanitizer reports
  clang-14 libclang-rt-14-dev libfuzzer-14-dev llvm-14
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
