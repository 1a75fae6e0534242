#!/usr/bin/env bash
# Builds the libraries the Windows client needs, cross-compiled for x86_64-w64-mingw32 (release),
# into a prefix outside the repository: md4c, curl (Schannel), Qt 6.4.2 qtbase and qtdeclarative,
# QtKeychain, QCoro. Each component is built once: its stamp (PREFIX/.stamps/NAME) is written
# after it installed completely, and a second run builds only what has no stamp yet. PREFIX/.complete
# is written when every component is in; the Windows build and tests look for that file alone.
#
# Settings: TALLYRA_WIN64_PREFIX (default ~/.cache/tallyra/win64), TALLYRA_WIN64_WORK (sources and
# build folders, default ~/.cache/tallyra/win64-work), TALLYRA_WIN64_SOURCES (the folder holding
# the qtdeclarative, QtKeychain and QCoro release tarballs with SHA256SUMS), TALLYRA_JOBS (default 2).
# Takes hours on a 2-core machine; run it in the background:
#   setsid nohup nice -n 19 bash scripts/windows/toolchain.sh > ~/.cache/tallyra/win64-toolchain.log 2>&1 &
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
prefix=${TALLYRA_WIN64_PREFIX:-$HOME/.cache/tallyra/win64}
work=${TALLYRA_WIN64_WORK:-$HOME/.cache/tallyra/win64-work}
jobs=${TALLYRA_JOBS:-2}
stamps=$prefix/.stamps
mkdir -p "$prefix" "$work" "$stamps"
prefix=$(cd "$prefix" && pwd)
work=$(cd "$work" && pwd)

log() { printf '[toolchain %(%H:%M:%S)T] %s\n' -1 "$*"; }

# One build at a time in a work folder: a second run waits for the first (its process id is in
# .pid, for a build started before the lock was taken here).
exec 8> "$work/.lock"
if ! flock -n 8; then
    log "another toolchain build is running in $work; waiting for it"
    flock 8
fi
if [ -f "$work/.pid" ]; then
    other=$(cat "$work/.pid")
    if [ "$other" != $$ ] && grep -qs 'toolchain.sh' "/proc/$other/cmdline"; then
        log "another toolchain build (process $other) is running in $work; waiting for it"
        while [ -d "/proc/$other" ]; do sleep 30; done
    fi
fi
echo $$ > "$work/.pid"

find_sources() {
    local dir
    for dir in "${TALLYRA_WIN64_SOURCES:-}" "$repo/../shared/toolchains/win64/sources" \
               "$repo/../../shared/toolchains/win64/sources" /work/shared/toolchains/win64/sources; do
        if [ -n "$dir" ] && [ -f "$dir/SHA256SUMS" ]; then
            (cd "$dir" && pwd)
            return
        fi
    done
    echo "toolchain: no folder with the release tarballs and SHA256SUMS; set TALLYRA_WIN64_SOURCES" >&2
    exit 1
}

install_debs() {
    local wanted=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
                  binutils-mingw-w64-x86-64 nsis wine64 qt6-shadertools-dev qt6-base-dev
                  qt6-declarative-dev qt6-declarative-dev-tools qt6-base-dev-tools dpkg-dev cmake
                  ninja-build xz-utils zip xvfb xauth imagemagick xdotool)
    local missing=() pkg
    for pkg in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || missing+=("$pkg")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        log "installing from Debian: ${missing[*]}"
        apt-get update -q
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
    fi
}

# The cross toolchain file, copied into the prefix so that Qt's installed CMake files (which name
# it) keep working when the repository moves.
toolchain_file=$prefix/share/tallyra/mingw-w64-x86_64.cmake
install_toolchain_file() {
    mkdir -p "$(dirname "$toolchain_file")"
    cmp -s "$repo/cmake/mingw-w64-x86_64.cmake" "$toolchain_file" ||
        cp "$repo/cmake/mingw-w64-x86_64.cmake" "$toolchain_file"
}

# Debian's source packages, fetched with a private source list and package state so that the
# machine's own apt configuration is neither read nor changed.
apt_private() {
    local tool=$1 dir=$work/apt
    shift
    mkdir -p "$dir/lists/partial" "$dir/parts" "$dir/cache/archives/partial"
    if [ ! -f "$dir/sources.list" ]; then
        local key=/usr/share/keyrings/debian-archive-keyring.gpg
        cat > "$dir/sources.list" <<EOF
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$key] http://deb.debian.org/debian-security bookworm-security main
EOF
    fi
    "$tool" -o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts="$dir/parts" \
        -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache" "$@"
}

# Unpacks Debian's source package NAME (version VERSION) into $work/src and prints its folder.
# Where the package server has the upstream tarball but not Debian's changes (md4c here), the
# upstream tarball is unpacked alone once its sum matches the one the .dsc gives.
debian_source() {
    local name=$1 version=$2 dir=$work/src
    local tree="$dir/$name-${version%-*}" dl="$work/src/download"
    if [ ! -f "$tree/.unpacked" ]; then
        mkdir -p "$dl"
        [ -f "$work/apt/.updated" ] || { apt_private apt-get update -q >&2 && touch "$work/apt/.updated"; }
        rm -rf "$tree"
        (cd "$dl" && apt_private apt-get source -q --download-only "$name=$version" >&2) || true
        local dsc="$dl/${name}_${version}.dsc"
        [ -f "$dsc" ] || { echo "toolchain: no source package $name $version" >&2; exit 1; }
        if (cd "$dl" && dpkg-source -x "$dsc" "$tree" >&2); then
            :
        else
            local orig
            orig=$(awk '/^Checksums-Sha256:/ {on=1; next} /^[^ ]/ {on=0} on && $3 ~ /orig\.tar/ {print $1 "  " $3}' "$dsc" | head -n 1)
            [ -n "$orig" ] || { echo "toolchain: $name: no upstream tarball in $dsc" >&2; exit 1; }
            (cd "$dl" && echo "$orig" | sha256sum -c --quiet -) >&2
            log "$name: Debian's changes are not served; using the upstream tarball alone" >&2
            rm -rf "$tree" && mkdir -p "$tree"
            tar -xf "$dl/${orig##* }" -C "$tree" --strip-components=1
        fi
        touch "$tree/.unpacked"
    fi
    echo "$tree"
}

# Unpacks a release tarball from the shared sources after checking its SHA-256 sum.
release_source() {
    local file=$1 sources dir=$work/src
    sources=$(find_sources)
    local tree="$dir/${file%.tar.*}"
    if [ ! -f "$tree/.unpacked" ]; then
        (cd "$sources" && grep " $file\$" SHA256SUMS | sha256sum -c --quiet -) >&2 ||
            { echo "toolchain: $file does not match its SHA256SUMS entry" >&2; exit 1; }
        mkdir -p "$dir"
        rm -rf "$tree"
        tar -xf "$sources/$file" -C "$dir"
        touch "$tree/.unpacked"
    fi
    echo "$tree"
}

# Configures, builds and installs one CMake project; the build folder is kept, so an interrupted
# build carries on where it stopped.
cmake_build() {
    local name=$1 src=$2
    shift 2
    local build=$work/build/$name
    mkdir -p "$build"
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DTALLYRA_WIN64_PREFIX="$prefix" \
            -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@"
    fi
    cmake --build "$build" -j "$jobs"
    cmake --install "$build"
}

component() {
    local name=$1
    shift
    if [ -f "$stamps/$name" ]; then
        log "$name: already built ($(cat "$stamps/$name"))"
        return
    fi
    log "$name: building"
    local start=$SECONDS
    "$@"
    local took=$(( SECONDS - start ))
    printf 'built %(%Y-%m-%d %H:%M)T in %d min\n' -1 $(( took / 60 )) > "$stamps/$name"
    log "$name: done in $(( took / 60 )) min"
}

build_md4c() {
    local src
    src=$(debian_source md4c 0.4.8-1)
    cmake_build md4c "$src" -DBUILD_SHARED_LIBS=ON -DBUILD_MD2HTML_EXECUTABLE=OFF
}

build_curl() {
    local src
    src=$(debian_source curl "$(apt_private apt-cache showsrc curl 2>/dev/null |
        awk '/^Version: 7\.88\.1/ {print $2}' | sort -V | tail -n 1)")
    # Schannel for TLS with the system's certificate store; nothing else from outside.
    cmake_build curl "$src" -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
        -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF \
        -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
        -DCURL_DISABLE_LDAP=ON -DENABLE_MANUAL=OFF -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none
}

build_qtbase() {
    local src
    src=$(debian_source qt6-base 6.4.2+dfsg-10)
    # Debian's source leaves out the tablet headers; SQL, Widgets and printing are not used.
    cmake_build qtbase "$src" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_WITH_PCH=ON \
        -DFEATURE_tabletevent=OFF -DFEATURE_sql=OFF -DFEATURE_widgets=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF \
        -DINPUT_openssl=no -DFEATURE_openssl=OFF -DFEATURE_schannel=ON
}

build_qtdeclarative() {
    local src
    src=$(release_source qtdeclarative-everywhere-src-6.4.2.tar.xz)
    cmake_build qtdeclarative "$src" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_quick_particles=OFF -DFEATURE_qml_debug=OFF
}

build_qtkeychain() {
    local src
    src=$(release_source qtkeychain-0.13.2.tar.gz)
    cmake_build qtkeychain "$src" -DBUILD_WITH_QT6=ON -DBUILD_SHARED_LIBS=ON \
        -DBUILD_TRANSLATIONS=OFF -DBUILD_TEST_APPLICATION=OFF -DUSE_CREDENTIAL_STORE=ON \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
}

build_qcoro() {
    local src
    src=$(release_source qcoro-0.8.0.tar.gz)
    cmake_build qcoro "$src" -DUSE_QT_VERSION=6 -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF \
        -DQCORO_BUILD_EXAMPLES=OFF -DQCORO_WITH_QTDBUS=OFF -DQCORO_WITH_QTWEBSOCKETS=OFF \
        -DQCORO_WITH_QTQUICK=OFF -DQCORO_WITH_QML=ON \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
}

log "prefix $prefix, work folder $work, $jobs jobs"
install_debs
install_toolchain_file
find_sources > /dev/null
component md4c build_md4c
component curl build_curl
component qtbase build_qtbase
component qtkeychain build_qtkeychain
component qtdeclarative build_qtdeclarative
component qcoro build_qcoro
date -u '+%Y-%m-%d %H:%M' > "$prefix/.complete"
log "complete: $prefix"
